// The offline copy of the site: the whole site is kept on the first visit
// and every later visit is served from it, with the network gone too.
// tools/make_site.py fills in the build's files and their SHA-256 sums;
// the cache is named by a sum over all of them, so a new build fills a
// cache of its own, and a file that does not match its sum (a server
// already holding another build) fails the install rather than mix builds.
"use strict";

var FILES = {/* the build's files */};
var VERSION = "the build's sum";
var CACHE = "quillomere-" + VERSION;

function hex(buffer) {
  return Array.from(new Uint8Array(buffer), function (b) {
    return (b < 16 ? "0" : "") + b.toString(16);
  }).join("");
}

function keep(cache, name) {
  return fetch(new Request(name, {cache: "no-cache"})).then(function (response) {
    if (!response.ok) throw new Error(name + ": " + response.status);
    return response.clone().arrayBuffer().then(function (bytes) {
      return crypto.subtle.digest("SHA-256", bytes);
    }).then(function (sum) {
      if (hex(sum) !== FILES[name]) throw new Error(name + " is not of this build");
      return cache.put(name, response);
    });
  });
}

self.addEventListener("install", function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) {
    return Promise.all(Object.keys(FILES).map(function (name) { return keep(cache, name); }));
  }).catch(function (error) {
    return caches.delete(CACHE).then(function () { throw error; });
  }));
});

// The old builds' copies go once this one is in charge.
self.addEventListener("activate", function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (name) {
      return name.indexOf("quillomere-") === 0 && name !== CACHE;
    }).map(function (name) { return caches.delete(name); }));
  }));
});

// A page that is not playing lets a new build in (page.js).
self.addEventListener("message", function (event) {
  if (event.data === "take-over") self.skipWaiting();
});

self.addEventListener("fetch", function (event) {
  var request = event.request;
  if (request.method !== "GET") return;
  var url = new URL(request.url);
  var scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || url.pathname.indexOf(scope.pathname) !== 0) return;
  var name = url.pathname.slice(scope.pathname.length) || "index.html";
  // The page's own query (a replay's options) names the same page.
  if (!Object.prototype.hasOwnProperty.call(FILES, name)) return;
  event.respondWith(caches.open(CACHE).then(function (cache) {
    return cache.match(name);
  }).then(function (kept) {
    return kept || fetch(request);
  }));
});
