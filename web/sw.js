// Keeps this build for play without a connection: everything the page loads is cached when
// the worker installs, and answered from the cache first. The pictures of the walkthrough
// pages are left out of the install, to keep the first visit light: a room's pictures are all
// kept the first time its page is opened (the page itself loads each only when its answer is
// shown), and any picture a page of the game's own shows is kept as it comes. Without a
// connection, a page that was not kept opens the game's own offline page, not the browser's
// error. A new build (a new version) gets a cache of its own and drops the old ones.
const CACHE = "escape-room-@VERSION@";
// The page registers the worker for its player's language (sw.js?lang=de): what every player
// loads, and that language's catalogue, fonts and pages. Another language, chosen later, is
// kept as it is fetched.
const BY_LANGUAGE = @BY_LANGUAGE@;
const LANGUAGE = new URL(self.location).searchParams.get("lang");
const OWN = BY_LANGUAGE[LANGUAGE] || BY_LANGUAGE.en;
// The game's own pages (walkthroughs, privacy statement, the offline page, their style) are no
// part of the first visit: what the game needs to start is kept at install, the player's
// language's pages as soon as the worker is in charge, in the background (a page already kept,
// opened by Hint or Privacy, before the rest).
const LATER = OWN.filter((f) => f.startsWith("pages/"));
const FILES = ["./", @FILES@].concat(OWN.filter((f) => !LATER.includes(f)));
// Each walkthrough page and the number of its steps: its room's pictures, in every language's
// folder of the pages, are step-1.webp onwards beside it.
const ROOMS = @ROOMS@;
const SCOPE = self.registration.scope;
const PAGES = new URL("pages/", SCOPE).pathname;
const KEPT = ["pages/", "lang/", "fonts/"].map((p) => new URL(p, SCOPE).pathname);
// The offline page in the player's language, kept at install with its other pages.
const OWN_OFFLINE = `pages/${LANGUAGE}/offline.html`;
const OFFLINE = new URL((BY_LANGUAGE[LANGUAGE] || []).includes(OWN_OFFLINE) ? OWN_OFFLINE : "pages/offline.html", SCOPE).href;
const pictures = new Map(Object.keys(BY_LANGUAGE).flatMap((code) => Object.entries(ROOMS).map(([page, steps]) => {
  const at = new URL(code === "en" ? `pages/${page}` : `pages/${code}/${page}`, SCOPE);
  const room = at.href.replace(/\.html$/, "/");
  return [at.pathname, Array.from({ length: steps }, (_, i) => `${room}step-${i + 1}.webp`)];
})));

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE).then((c) => c.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(Promise.all([
    caches.keys()
      .then((keys) => Promise.all(keys.filter((k) => k.startsWith("escape-room-") && k !== CACHE).map((k) => caches.delete(k))))
      .then(() => self.clients.claim()),
    caches.open(CACHE).then((c) => Promise.all(LATER.map((f) => c.match(f).then((hit) => hit || c.add(f).catch(() => {}))))),
  ]));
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
      if (response.ok && KEPT.some((p) => path.startsWith(p))) {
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
