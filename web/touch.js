// The page on a touch screen: controls beside the picture (each a button
// with data-control, see docs/browser.md), a layout for portrait and
// landscape at a whole number of device pixels per game pixel, and no
// scrolling, zooming, selecting or long-press menu while the game is shown.
// Shown when the pointer is coarse or at the first touch; a desktop with a
// mouse keeps the page as it was.
"use strict";

(function () {
  var root = document.documentElement;
  var page = window.quillomerePage;
  var canvas = document.getElementById("screen");
  var overlay = document.getElementById("overlay");

  // A held control is a held key: the name it gives browser_key
  // (shell/browser/platform_browser.cpp), which treats it as it treats keys.
  var heldNames = {
    left: "TouchLeft", right: "TouchRight", jump: "TouchJump",
    "volume-up": "TouchVolumeUp", "volume-down": "TouchVolumeDown", end: "TouchEnd"
  };
  var held = {};          // control -> true while a finger is on it
  var touchedFirst = {};  // touch identifier -> the element it began on
  var beganIdle = {};     // touch identifier -> true when it began with the game not running
  var muted = false;

  function control(name) { return document.querySelector('[data-control="' + name + '"]'); }

  function controlUnder(touch) {
    var element = document.elementFromPoint(touch.clientX, touch.clientY);
    return element && element.closest("[data-control]");
  }

  function hold(name, down) {
    if (down) held[name] = true;
    else delete held[name];
    control(name).classList.toggle("held", down);
    page.key(heldNames[name], down);
  }

  // Each finger holds the control under it; a finger that slides off one
  // control onto another lets the first go. Several fingers, several
  // controls: a thumb on right while another taps jump.
  function follow(touches) {
    var now = {};
    for (var i = 0; i < touches.length; i++) {
      var element = controlUnder(touches[i]);
      var name = element && element.dataset.control;
      if (heldNames[name]) now[name] = true;
    }
    Object.keys(held).forEach(function (name) { if (!now[name]) hold(name, false); });
    Object.keys(now).forEach(function (name) { if (!held[name]) hold(name, true); });
  }

  function letGo() { follow([]); }

  function setMuted(on) {
    muted = on;
    control("mute").setAttribute("aria-pressed", on ? "true" : "false");
    var music = window.Module && window.Module.quillMusic;
    if (music && music.audio) music.audio.muted = on;
  }

  // A finger lifted where it came down: the controls that act once.
  // Otherwise a tap that began while the overlay showed is its click (not
  // the lift of the finger that ended the game); a touchend may start sound,
  // so the first touch unlocks it.
  function tapped(first, last, idle) {
    var name = first && first === last ? first.dataset.control : null;
    if (name === "mute") setMuted(!muted);
    else if (name === "fullscreen") page.toggleFullscreen();
    else if (idle && !page.running()) {
      page.tap();
      setMuted(muted);
    }
  }

  function touched(event) {
    if (event.target.closest && event.target.closest("a")) return; // links work as links
    useTouch();
    event.preventDefault(); // no scroll, zoom, click after the touch or long-press menu
    var changed = event.changedTouches;
    for (var i = 0; i < changed.length; i++) {
      var touch = changed[i];
      var id = touch.identifier;
      if (event.type === "touchstart") {
        touchedFirst[id] = controlUnder(touch);
        beganIdle[id] = !page.running();
      }
      if (event.type === "touchend") tapped(touchedFirst[id], controlUnder(touch), beganIdle[id]);
      if (event.type !== "touchstart" && event.type !== "touchmove") {
        delete touchedFirst[id];
        delete beganIdle[id];
      }
    }
    if (page.running()) follow(event.touches);
    else letGo();
  }

  // The largest whole number of device pixels per game pixel that leaves
  // the controls their room: under the picture in portrait, at its sides in
  // landscape (the grids of quillomere.css). Layout keeps sizes in 64ths of
  // a CSS pixel, and 1280 device pixels at a ratio of 3 are no whole number
  // of them, so the picture is painted inside the device pixels it covers:
  // it is put at a whole CSS pixel (a whole device pixel at any whole ratio)
  // and given the next 64th up, which covers exactly scale x 320 of them.
  page.fitPhone = function () {
    if (!root.classList.contains("touch")) return false;
    var ratio = window.devicePixelRatio || 1;
    var size = function (id) { return document.getElementById(id).getBoundingClientRect(); };
    var width, height;
    if (innerWidth > innerHeight) {
      var side = Math.max(size("menu").width, size("bar").width, size("move").width,
                          size("jump").width) + 12 + 8;
      width = innerWidth - 2 * side;
      height = innerHeight;
    } else {
      var below = size("bar").height + size("menu").height + size("licence").height +
                  Math.max(size("move").height, size("jump").height);
      width = innerWidth - 24;
      height = innerHeight - below - 4 * 8 - 8 - 20;
    }
    var scale = Math.max(1, Math.floor(Math.min(width * ratio / 320, height * ratio / 240)));
    var stage = document.getElementById("stage");
    var cover = function (pixels) { return Math.floor(pixels * scale / ratio * 64) / 64 + "px"; };
    stage.style.width = canvas.style.width = cover(320);
    stage.style.height = canvas.style.height = cover(240);
    canvas.style.left = canvas.style.top = "0";
    var at = canvas.getBoundingClientRect();
    canvas.style.left = Math.round(at.left) - at.left + "px";
    canvas.style.top = Math.round(at.top) - at.top + "px";
    return true;
  };

  function useTouch() {
    if (root.classList.contains("touch")) return;
    root.classList.add("touch");
    page.startText = "Tap to start";
    page.endText = "The game has ended. Tap to play again.";
    // The overlay's words while loading, then before the start.
    if (overlay.textContent.indexOf("Loading") === 0) overlay.textContent = "Loading… then tap to play";
    if (overlay.textContent.indexOf("Click or press a key to start") === 0)
      overlay.textContent = page.startText;
    page.fit();
  }

  ["touchstart", "touchmove", "touchend", "touchcancel"].forEach(function (type) {
    document.addEventListener(type, touched, {passive: false});
  });
  document.addEventListener("contextmenu", function (event) {
    if (root.classList.contains("touch")) event.preventDefault();
  });
  window.addEventListener("blur", letGo);
  document.addEventListener("visibilitychange", function () {
    if (document.visibilityState === "hidden") letGo();
  });
  // A new device pixel ratio (another screen, a zoom) fires no resize.
  function watchRatio() {
    matchMedia("(resolution: " + window.devicePixelRatio + "dppx)")
      .addEventListener("change", function () { page.fit(); watchRatio(); }, {once: true});
  }
  watchRatio();
  if (matchMedia("(pointer: coarse)").matches) useTouch();
  root.classList.add("fitted");
})();
