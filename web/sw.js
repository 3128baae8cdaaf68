// Keeps this build for play without a connection: everything the page loads is cached when
// the worker installs, and answered from the cache first. The pictures of the walkthrough
// pages are left out of the install, to keep the first visit light: a room's pictures are all
// kept the first time its page is opened (the page itself loads each only when its answer is
// shown), and any picture a page of the game's own shows is kept as it comes. Without a
// connection, a page that was not kept opens the game's own offline page, not the browser's
// error. A new build (a new version) gets a cache of its own and drops the old ones.
const CACHE = "escape-room-@VERSION@";
const FILES = ["./", @FILES@];
// Each walkthrough page and the pictures of its room, relative to the worker.
const ROOMS = @ROOMS@;
const SCOPE = self.registration.scope;
const PAGES = new URL("pages/", SCOPE).pathname;
const OFFLINE = new URL("pages/offline.html", SCOPE).href;
const pictures = new Map(Object.entries(ROOMS).map(([page, pics]) =>
  [new URL(page, SCOPE).pathname, pics.map((p) => new URL(p, SCOPE).href)]));

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE).then((c) => c.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches.keys()
      .then((keys) => Promise.all(keys.filter((k) => k.startsWith("escape-room-") && k !== CACHE).map((k) => caches.delete(k))))
      .then(() => self.clients.claim()));
});

// The pictures of one room that the cache lacks, fetched and kept; one that cannot be fetched
// now (no connection) is tried again the next time the page opens.
function keepPictures(urls) {
  return caches.open(CACHE).then((c) => Promise.all(urls.map((url) =>
    c.match(url).then((hit) => hit || c.add(url).catch(() => {})))));
}

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET") return;
  const path = new URL(request.url).pathname;
  const room = pictures.get(path);
  if (room) event.waitUntil(keepPictures(room));
  event.respondWith(
    caches.match(request, { ignoreSearch: true }).then((hit) => hit || fetch(request).then((response) => {
      if (response.ok && path.startsWith(PAGES)) {
        const copy = response.clone();
        event.waitUntil(caches.open(CACHE).then((c) => c.put(request, copy)));
      }
      return response;
    }, (error) => {
      // No connection and not kept: a page says so (and offers to try the address again).
      if (request.mode === "navigate" && path !== new URL(OFFLINE).pathname)
        return Response.redirect(OFFLINE + "?from=" + encodeURIComponent(request.url), 302);
      throw error;
    })));
});
