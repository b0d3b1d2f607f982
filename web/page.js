// The page around the game: the picture at a whole scale, the start overlay,
// full screen, keys, the stored volume, and the replay and state hooks that
// tests and bug reports use (see docs/browser.md).
"use strict";

(function () {
  var canvas = document.getElementById("screen");
  var stage = document.getElementById("stage");
  var overlay = document.getElementById("overlay");
  var status = document.getElementById("status");
  var context = canvas.getContext("2d");
  var params = new URLSearchParams(location.search);
  var replaying = params.has("replay");
  var running = false;

  function show(rgba, target) {
    var image = new ImageData(new Uint8ClampedArray(rgba.buffer, rgba.byteOffset, rgba.length), 320, 240);
    (target || context).putImageData(image, 0, 0);
  }

  // The largest whole factor of 320x240 that fits.
  function fit() {
    var full = document.fullscreenElement === stage;
    var bar = document.getElementById("bar").offsetHeight + 24;
    var width = full ? screen.width : window.innerWidth - 16;
    var height = full ? screen.height : window.innerHeight - bar;
    var scale = Math.max(1, Math.floor(Math.min(width / 320, height / 240)));
    canvas.style.width = 320 * scale + "px";
    canvas.style.height = 240 * scale + "px";
  }
  window.addEventListener("resize", fit);
  document.addEventListener("fullscreenchange", fit);
  fit();

  document.getElementById("fullscreen").addEventListener("click", function () {
    if (document.fullscreenElement) document.exitFullscreen();
    else if (stage.requestFullscreen) stage.requestFullscreen().catch(function () {});
    canvas.focus();
  });

  var Module = {
    canvas: canvas,
    print: function (line) { console.log(line); },
    printErr: function (line) { console.warn(line); },
    quillPresent: function (rgba) { show(rgba); }
  };
  window.Module = Module;

  // ---- Live play ----

  // The volume file lives in /game; a copy is kept in the browser's
  // IndexedDB under /store. Where IndexedDB refuses (a private window), the
  // game plays at the default volume and says so once.
  var storing = false;

  function loadStoredVolume(then) {
    var done = false;
    function go() { if (!done) { done = true; then(); } }
    try {
      Module.FS.mkdir("/store");
      Module.FS.mount(Module.IDBFS || IDBFS, {}, "/store");
    } catch (e) {
      console.warn("quillomere: the volume cannot be kept in this browser: " + e);
      return go();
    }
    // A store that never answers must not hold the game back.
    setTimeout(function () {
      if (!done) console.warn("quillomere: the stored volume did not arrive in time");
      go();
    }, 3000);
    Module.FS.syncfs(true, function (error) {
      if (done) return;
      if (error) {
        console.warn("quillomere: the volume cannot be kept in this browser: " + error);
        return go();
      }
      storing = true;
      try {
        Module.FS.writeFile("/game/volume.setting", Module.FS.readFile("/store/volume.setting"));
      } catch (e) { /* nothing stored yet */ }
      go();
    });
  }

  // One write of the file's IndexedDB record, in IDBFS's own form, begun at
  // once: a page that is closing has no time for a whole sync.
  Module.quillKeepSettings = function () {
    if (!storing) return;
    var FS = Module.FS, path = "/store/volume.setting";
    try {
      FS.writeFile(path, FS.readFile("/game/volume.setting"));
      var stat = FS.stat(path);
      var db = window.IDBFS.dbs["/store"];
      var transaction = db.transaction(["FILE_DATA"], "readwrite");
      var request = transaction.objectStore("FILE_DATA")
          .put({timestamp: stat.mtime, mode: stat.mode, contents: FS.readFile(path)}, path);
      request.onerror = function () {
        console.warn("quillomere: the volume could not be stored: " + request.error);
      };
      if (transaction.commit) transaction.commit();
    } catch (e) {
      console.warn("quillomere: the volume could not be stored: " + e);
    }
  };

  Module.quillEnded = function () {
    running = false;
    overlay.textContent = "The game has ended. Click or press a key to play again.";
    overlay.hidden = false;
    overlay.focus();
    overlay.onclick = function () { location.reload(); };
  };

  function start() {
    if (running || !overlay.onclick) return;
    running = true;
    overlay.hidden = true;
    overlay.onclick = null;
    canvas.focus();
    Module._web_play();
  }

  function boot() {
    if (!Module.ccall("web_boot", "number", [], [])) {
      status.textContent = "The game could not start in this browser.";
      return;
    }
    window.quillomereFirstFrameMs = performance.now();
    overlay.textContent = "Click or press a key to start";
    overlay.hidden = false;
    overlay.onclick = start;
    overlay.focus();
  }

  // Keys go to the game wherever the focus is, and its keys never scroll
  // the page; the key that starts the game is not also a move.
  function key(event, down) {
    if (!running) {
      if (down && overlay.onclick && !event.ctrlKey && !event.altKey && !event.metaKey) {
        event.preventDefault();
        overlay.onclick();
      }
      return;
    }
    if (event.ctrlKey || event.altKey || event.metaKey) return;
    if (Module.ccall("browser_key", "number", ["string", "number"], [event.key, down ? 1 : 0]))
      event.preventDefault();
  }
  if (!replaying) {
    document.addEventListener("keydown", function (e) { key(e, true); }, true);
    document.addEventListener("keyup", function (e) { key(e, false); }, true);
    window.addEventListener("blur", function () { if (running) Module._browser_release_keys(); });
    document.addEventListener("visibilitychange", function () {
      if (document.visibilityState === "hidden" && running) Module._web_store_volume();
    });
    window.addEventListener("pagehide", function () { if (running) Module._web_store_volume(); });
    canvas.addEventListener("mousedown", function () { canvas.focus(); });
  }

  window.quillomereState = function () {
    return JSON.parse(Module.ccall("web_state", "string", [], []));
  };

  // ---- Replays ----

  function replay() {
    var url = params.get("replay");
    var args = ["quillomere-replay", url];
    if (params.has("frame-ms")) args.push("--frame-ms", params.get("frame-ms"));
    if (params.has("until-ms")) args.push("--until-ms", params.get("until-ms"));
    params.getAll("shot").forEach(function (ms) { args.push("--shot", ms + ":" + ms); });
    var volume = params.has("volume-setting") ? params.get("volume-setting") : null;
    var shots = {};
    var shotCanvas = document.createElement("canvas");
    shotCanvas.width = 320;
    shotCanvas.height = 240;
    Module.quillShot = function (ms, rgba) {
      show(rgba, shotCanvas.getContext("2d"));
      shots[ms] = shotCanvas.toDataURL("image/png");
    };
    Module.quillReplayDone = function (trace, error, passMs) {
      var result = {done: true};
      if (error) result.error = error;
      else { result.trace = trace; result.shots = shots; }
      if (params.has("pass-times")) result.passMs = passMs;
      window.quillomereReplay = result;
      status.textContent = error ? error : "Replay done";
    };
    status.textContent = "Replaying…";
    fetch(url).then(function (response) {
      return response.ok ? response.text() : null;
    }).catch(function () { return null; }).then(function (script) {
      Module.ccall("web_replay", null, ["string", "string", "string"],
                   [args.join("\n"), script, volume]);
    });
  }

  Module.onRuntimeInitialized = function () {
    if (replaying) replay();
    else loadStoredVolume(boot);
  };
})();
