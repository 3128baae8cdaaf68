// Keeps this build for play without a connection: everything the page loads is cached when
// the worker installs, and answered from the cache first. The pictures of the walkthrough
// pages are left out of the install, to keep the first visit light: each is kept the first
// time a page of the game's own shows it (a walkthrough page loads all of its pictures when it
// opens), as another language's catalogue, fonts and pages are when the player first picks it. A new build (a new version) gets a cache of its own and drops the old ones.
const CACHE = "escape-room-@VERSION@";
// The page registers the worker for its player's language (sw.js?lang=de): what every player
// loads, and that language's catalogue, fonts and pages. Another language, chosen later, is
// kept as it is fetched.
const BY_LANGUAGE = @BY_LANGUAGE@;
const LANGUAGE = new URL(self.location).searchParams.get("lang");
const FILES = ["./", @FILES@].concat(BY_LANGUAGE[LANGUAGE] || BY_LANGUAGE.en);
const KEPT = ["pages/", "lang/", "fonts/"].map((p) => new URL(p, self.registration.scope).pathname);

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
      const path = new URL(event.request.url).pathname;
      if (response.ok && KEPT.some((p) => path.startsWith(p))) {
        const copy = response.clone();
        event.waitUntil(caches.open(CACHE).then((c) => c.put(event.request, copy)));
      }
      return response;
    })));
});
