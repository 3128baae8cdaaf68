// Keeps this build for play without a connection: everything the page loads is cached when
// the worker installs, and answered from the cache first. The pictures of the walkthrough
// pages are left out of the install, to keep the first visit light: each is kept the first
// time a page of the game's own shows it (a walkthrough page loads all of its pictures when it
// opens). A new build (a new version) gets a cache of its own and drops the old ones.
const CACHE = "escape-room-@VERSION@";
const FILES = ["./", @FILES@];
const PAGES = new URL("pages/", self.registration.scope).pathname;

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE).then((c) => c.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches.keys()
      .then((keys) => Promise.all(keys.filter((k) => k.startsWith("escape-room-") && k !== CACHE).map((k) => caches.delete(k))))
      .then(() => self.clients.claim()));
});

self.addEventListener("fetch", (event) => {
  if (event.request.method !== "GET") return;
  event.respondWith(
    caches.match(event.request, { ignoreSearch: true }).then((hit) => hit || fetch(event.request).then((response) => {
      if (response.ok && new URL(event.request.url).pathname.startsWith(PAGES)) {
        const copy = response.clone();
        event.waitUntil(caches.open(CACHE).then((c) => c.put(event.request, copy)));
      }
      return response;
    })));
});
