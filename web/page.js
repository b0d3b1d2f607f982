// The page around the game: loading the module, the picture at a whole
// scale, the start overlay, full screen, keys, the stored volume, the
// offline copy, and the replay and state hooks that tests and bug reports
// use (see docs/browser.md). touch.js adds the phone's controls and layout.
"use strict";

(function () {
  var canvas = document.getElementById("screen");
  var stage = document.getElementById("stage");
  var overlay = document.getElementById("overlay");
  var status = document.getElementById("status");
  var context = canvas.getContext("2d");
  var params = new URLSearchParams(location.search);
  var replaying = params.has("replay");
  overlay.hidden = replaying;
  var running = false;
  // What touch.js reaches of this page.
  var page = {
    running: function () { return running; },
    // The overlay's action: start, or play again once the game has ended.
    tap: function () { if (!running && overlay.onclick) overlay.onclick(); },
    key: function (name, down) {
      if (running) Module.ccall("browser_key", "number", ["string", "number"], [name, down ? 1 : 0]);
    },
    fit: function () { fit(); }
  };
  window.quillomerePage = page;

  function show(rgba, target) {
    var image = new ImageData(new Uint8ClampedArray(rgba.buffer, rgba.byteOffset, rgba.length), 320, 240);
    (target || context).putImageData(image, 0, 0);
  }

  // The largest whole factor of 320x240 that fits; a phone's layout is
  // touch.js's.
  function fit() {
    if (page.fitPhone && page.fitPhone()) return;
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

  // On a phone the controls go full screen with the picture, and the
  // picture asks for landscape where the browser lets a page ask.
  page.toggleFullscreen = function () {
    if (document.fullscreenElement) return document.exitFullscreen();
    var phone = document.documentElement.classList.contains("touch");
    var element = phone ? document.documentElement : stage;
    if (!element.requestFullscreen) return;
    element.requestFullscreen().then(function () {
      if (phone && screen.orientation && screen.orientation.lock)
        return screen.orientation.lock("landscape");
    }).catch(function () {});
  };
  document.getElementById("fullscreen").addEventListener("click", function () {
    page.toggleFullscreen();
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
    overlay.textContent = page.endText || "The game has ended. Click or press a key to play again.";
    overlay.hidden = false;
    overlay.focus();
    overlay.onclick = function () { if (!letNewBuildIn()) location.reload(); };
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
      overlay.hidden = true;
      return;
    }
    window.quillomereFirstFrameMs = performance.now();
    keepOffline();
    overlay.textContent = page.startText || "Click or press a key to start";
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
    // A hidden page is silent and its volume stored; shown again, the music
    // goes on. The passes stop with the display's refreshes, and the first
    // pass back is as long as a pass can be (update_player's clamp).
    document.addEventListener("visibilitychange", function () {
      var music = Module.quillMusic;
      if (document.visibilityState === "hidden") {
        if (music && music.audio) music.audio.pause();
        if (running) Module._web_store_volume();
      } else if (running && music && music.audio && music.playing && music.allowed) {
        music.audio.play().catch(function () {});
      }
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
    overlay.hidden = true;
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

  // ---- Loading ----

  // The module, its wasm and the packed Media/ are kept gzipped in the site
  // (tools/make_site.py), so a server that does not compress sends a third
  // of the bytes; the page unpacks them. A server that sent them with
  // Content-Encoding: gzip has unpacked them already.
  function unpacked(name) {
    return fetch(name).then(function (response) {
      if (!response.ok) throw new Error(name + ": " + response.status);
      return response.arrayBuffer();
    }).then(function (bytes) {
      var head = new Uint8Array(bytes, 0, Math.min(2, bytes.byteLength));
      if (head[0] !== 0x1f || head[1] !== 0x8b) return bytes;
      var stream = new Blob([bytes]).stream().pipeThrough(new DecompressionStream("gzip"));
      return new Response(stream).arrayBuffer();
    });
  }
  // Begun once the page's first contents are on the screen, so the first
  // paint never waits for the game (three seconds at most where a hidden
  // tab paints nothing).
  var loading = false;
  function load() {
    if (loading) return;
    loading = true;
    Promise.all(["quillomere.js.gz", "quillomere.wasm.gz", "quillomere.data.gz"].map(unpacked))
      .then(function (parts) {
        Module.wasmBinary = parts[1];
        Module.getPreloadedPackage = function () { return parts[2]; };
        var script = document.createElement("script");
        script.text = new TextDecoder().decode(parts[0]);
        document.body.appendChild(script);
      }).catch(function (error) {
        console.warn("quillomere: " + error);
        status.textContent = "The game could not be loaded. Reload to try again.";
        overlay.hidden = true;
      });
  }
  if (!window.DecompressionStream) {
    status.textContent = "This browser is too old for the game.";
    overlay.hidden = true;
  } else {
    var types = window.PerformanceObserver && PerformanceObserver.supportedEntryTypes || [];
    if (types.indexOf("paint") >= 0) {
      new PerformanceObserver(function (list) {
        list.getEntries().forEach(function (entry) {
          if (entry.name === "first-contentful-paint") load();
        });
      }).observe({type: "paint", buffered: true});
    } else {
      requestAnimationFrame(function () {
        requestAnimationFrame(function () { setTimeout(load, 0); });
      });
    }
    setTimeout(load, 3000);
  }

  // ---- Offline ----

  // The worker (sw.js) keeps the whole site for the next visit, taken once
  // the game is loaded so it does not compete with it. A new build's worker
  // waits for this one's pages; one that is not playing lets it in and
  // reloads, so a page never mixes files of two builds.
  var waitingWorker = null;

  // True when a new build's worker was let in: the page reloads with it.
  function letNewBuildIn() {
    if (!waitingWorker || running || !navigator.serviceWorker.controller) return false;
    waitingWorker.postMessage("take-over");
    return true;
  }

  function keepOffline() {
    if (!("serviceWorker" in navigator)) return;
    var reloaded = false;
    navigator.serviceWorker.addEventListener("controllerchange", function () {
      if (!running && !reloaded) { reloaded = true; location.reload(); }
    });
    navigator.serviceWorker.register("sw.js").then(function (registration) {
      function check() {
        if (registration.waiting) waitingWorker = registration.waiting;
        letNewBuildIn();
      }
      check();
      registration.addEventListener("updatefound", function () {
        var worker = registration.installing;
        worker.addEventListener("statechange", function () {
          if (worker.state === "installed") check();
        });
      });
    }).catch(function (error) {
      console.warn("quillomere: no offline copy: " + error);
    });
  }
})();
