// The web build in a real browser: Debian's chromium, headless, driven by playwright-core.
// Once at a phone's size (844 x 390, touch) and once at a desktop size (mouse), each on fresh
// storage:
//   - the loader draws: the canvas held against the headless driver's picture of the same game
//     time, at the canvas's size in device pixels, within the tolerance below;
//   - taps on Play, Next and L1 reach room 1's start page, Play starts the room;
//   - the page rests: no animation frame asked for while room 1 stands still, none while hidden;
//   - a pickup is kept at once: the page killed right after it (its renderer crashed, so it
//     saves nothing on its way out) and opened anew, Continue brings the item back;
//   - a pickup survives a reload of the page through Continue;
//   - a hidden page pauses the game and saves it;
//   - the back gesture opens the exit dialog and the page stays;
//   - (desktop) the hand cursor shows over a button that comes under a still mouse;
//   - (phone) the first tap asks for the full screen; held upright, the page asks to be turned
//     and the level stands still until it is turned back; the fit setting keeps the stage's
//     shape, inside the screen's safe area, and is kept by the page;
//   - (phone) one step of play with the CPU slowed four times, its frame times reported (a
//     benchmark: not a check);
//   - (desktop) a damaged stored save is kept aside; damaged preferences too, told on screen;
//     with no connection the page loads from the service worker's cache;
//   - the speaker mutes the game, and the choice holds through a reload;
//   - Hint opens room 1's walkthrough at the next step, naming the steps done, and no link is
//     refused; the page, at the profile's size, shows that step's nudge with its answer folded
//     and no picture loaded, and a tap shows the answer and its picture;
//   - (desktop) the manifest as chromium reads it: no error, an id, a maskable icon, screenshots,
//     each of them served;
//   - (desktop) a walkthrough page opened once online keeps its room's pictures: with no
//     connection it opens, marks the steps done out of order, and every picture shows; a page
//     never kept opens the game's own offline page;
//   - every player: an accessibility audit (axe-core) finds no violation on the game page, the
//     canvas is a named application in the main landmark and the page may be zoomed;
//     (desktop) Tab and Enter move the game's focus and press through it, a scripted gamepad
//     moves and presses too, what the game says reaches the live region, and the browser's
//     reduced-motion setting reaches the game.
// Then, in a browser whose language is German: the game starts in German, fetching German's
// catalogue and fonts alone, its loader as the driver draws it in German, the page's words
// German; the language button shows Spanish once Spanish's files are fetched, Privacy opens the
// Spanish page, the choice holds through a reload, and ?lang=fr changes one visit only.
// Where to tap comes from the headless driver (its `tap` answers the stage point it used), so
// the browser is touched where the driver's tests touch.
//
//   node browser_test.mjs      (ER_WEB_DIR, ER_BIN, ER_PNG_COMPARE, CHROMIUM override paths)
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { desktop, driver, gameOn, launch, openGame, out, phone, root, serve } from "./page.mjs";

const pngCompare = process.env.ER_PNG_COMPARE || path.join(root, "build/png-compare");
const axeScript = path.join(path.dirname(new URL(import.meta.url).pathname), "node_modules/axe-core/axe.min.js");
// Cairo and the browser's Skia rasterise glyph edges each their own way (shapes agree to a
// few levels): a pixel may be off by up to TOLERANCE in a channel, and up to MAX_DIFFERING
// percent of the pixels by more. The loader's text makes 0.3 % (phone) and 0.5 % (desktop);
// a canvas that drew no ellipses would make 1.1 % and 1.3 %.
const TOLERANCE = 40;
const MAX_DIFFERING = 0.75;

// --- checks ----------------------------------------------------------------------------------
let failures = 0;
function check(profile, what, ok, detail = "") {
  console.log(`${ok ? "ok  " : "FAIL"} ${profile}: ${what}${detail ? " (" + detail + ")" : ""}`);
  if (!ok) failures++;
}
const items = (d) => JSON.stringify(d && d.level && d.level.GME_ARRAY);

// A walkthrough page opened at #step-N: step N's nudge shows, its answer is folded, the steps
// done (those before it, or those the address names) are marked done, nothing is wider than
// the screen, no picture has been loaded; a tap (or click) on "Show the answer" shows the
// answer and its picture.
async function checkWalkthrough(page, profile, what, n, done = [...Array(n - 1).keys()].map((i) => i + 1), seenBefore = false) {
  await page.waitForSelector(`#step-${n}`, { timeout: 10000 });
  const s = await page.evaluate((n) => {
    const step = document.getElementById(`step-${n}`);
    // A folded <details> keeps its content laid out but hidden (content-visibility).
    const visible = (el) => !!el && el.checkVisibility({ contentVisibilityAuto: true, visibilityProperty: true });
    return { open: step.open, nudge: visible(step.querySelector(".nudge")),
             answer: visible(step.querySelector(".answer-text")),
             done: [...document.querySelectorAll("details.step.done")].map((d) => Number(d.id.slice(5))),
             marks: [...document.querySelectorAll("details.step .mark")].filter((m) => m.checkVisibility()).length,
             pictures: [...document.images].filter((i) => i.complete && i.naturalWidth > 0).length,
             wide: document.documentElement.scrollWidth > window.innerWidth };
  }, n);
  // (A picture the browser holds in memory already, from a page shown before, shows at once.)
  check(profile.name, `${what}: step ${n}'s nudge shows, its answer folded, steps ${JSON.stringify(done)} marked done` +
        (seenBefore ? "" : ", no picture loaded"),
        s.open && s.nudge && !s.answer && JSON.stringify(s.done) === JSON.stringify(done) && s.marks === done.length &&
        (seenBefore || s.pictures === 0) && !s.wide, JSON.stringify(s));
  const summary = page.locator(`#step-${n} details.answer > summary`);
  if (profile.touch) await summary.tap(); else await summary.click();
  await page.waitForFunction((n) => {
    const img = document.querySelector(`#step-${n} img`);
    return img && img.complete && img.naturalWidth > 0;
  }, n, { timeout: 10000 }).catch(() => {});
  const r = await page.evaluate((n) => {
    const img = document.querySelector(`#step-${n} img`);
    return { answer: document.querySelector(`#step-${n} .answer-text`).checkVisibility(),
             picture: img.naturalWidth + "x" + img.naturalHeight, shown: img.getBoundingClientRect().width };
  }, n);
  check(profile.name, `${what}: a tap shows the answer and its picture`,
        r.answer && r.picture === "400x240" && r.shown > 100, JSON.stringify(r));
}

// The loader, held still at one game time, against the driver's picture of that time (the
// driver run with `args`).
async function checkLoader(g, what, args, maxDiffering) {
  const { page, profile } = g;
  await g.waitGame(1000);
  await page.evaluate(() => Module._er_pause(1));
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
  const shot = await page.evaluate(() => ({ time: Module._er_time_ms(), png: document.getElementById("game").toDataURL("image/png"),
                                            w: document.getElementById("game").width, h: document.getElementById("game").height }));
  await page.evaluate(() => Module._er_pause(0));
  const webPng = path.join(out, `${profile.name}-web.png`), drvPng = path.join(out, `${profile.name}-driver.png`);
  fs.writeFileSync(webPng, Buffer.from(shot.png.split(",")[1], "base64"));
  driver([`wait ${shot.time}`, `screenshot ${drvPng} ${shot.w}x${shot.h}`], undefined, args);
  const cmp = spawnSync(pngCompare, [webPng, drvPng, "--tolerance", String(TOLERANCE), "--max-differing", String(maxDiffering)], { encoding: "utf8" });
  check(profile.name, `${what} at ${shot.time.toFixed(1)} ms, ${shot.w}x${shot.h} px, matches the driver's`, cmp.status === 0,
        (cmp.stdout + cmp.stderr).trim());
}

async function runProfile(browser, base, profile) {
  let g = await openGame(browser, base, profile);
  const { context } = g;
  let page = g.page;
  const cursor = () => page.evaluate(() => ER.page.style.cursor || "default");

  const first = await g.load();
  check(profile.name, "the loader's first frame", first > 0, `${first.toFixed(0)} ms after the page began to load`);

  await checkLoader(g, "the loader", [], MAX_DIFFERING);

  // The mouse rests where Play will come: the hand shows once it is there, without a move.
  if (!profile.touch) {
    const [x, y] = await g.pagePoint("play_btn");
    await page.mouse.move(x, y);
    await g.waitGame(100);
    const early = await cursor();
    await page.waitForFunction(() => Module._er_time_ms() >= 4600, null, { polling: 50, timeout: 30000 });
    const late = await cursor();
    check(profile.name, "the hand shows over Play when it comes under a still mouse",
          early === "default" && late === "pointer", `${early} -> ${late}`);
  }
  await g.toStartPage();
  if (profile.touch)
    check(profile.name, "the first tap asks for the full screen", await page.evaluate(() => document.fullscreenElement !== null));
  let d = await g.dump();
  check(profile.name, "Play, Next, L1 reach room 1's start page",
        d.main.label === "a5" && d.shell.LEVEL_NUM === 1 && d.level && d.level.GME_STARTED === false, d.main.label);
  await g.playToKey();
  d = await g.dump();
  check(profile.name, "Play starts the room", d.level && d.level.GME_STARTED === true && d.level.tInt === "running");

  // Standing still in room 1, the page waits for the level's clock and asks for no animation
  // frame: only something that moves does. It takes the clock's one turn a second, and its live
  // region (written for a screen reader, whose every change the browser's accessibility tree
  // follows) is left alone while nothing new is said.
  await page.evaluate(() => {
    ER.saidChanges = 0;
    new MutationObserver((m) => { ER.saidChanges += m.length; })
      .observe(document.getElementById("said"), { subtree: true, childList: true, characterData: true, attributes: true });
  });
  const turns0 = await page.evaluate(() => ER.turns);
  const still = await g.framesAskedOver(2000);
  const rest = await page.evaluate((t0) => ({ turns: ER.turns - t0, said: ER.saidChanges }), turns0);
  check(profile.name, "room 1 standing still asks for no animation frame in two seconds", still === 0, `${still} asked`);
  check(profile.name, "room 1 standing still takes the clock's turn a second and says nothing",
        rest.turns <= 3 && rest.said === 0, `${rest.turns} turns, the live region changed ${rest.said} times`);

  // The page's offscreen canvases are the renderer's cached layers, freed as it drops them:
  // nothing beside them stays (an alpha group's canvas goes when the group ends).
  const held = await page.evaluate(() => {
    let bytes = 0;
    for (let i = 2; i < ER.canvases.length; ++i) if (ER.canvases[i]) bytes += ER.canvases[i].width * ER.canvases[i].height * 4;
    return { bytes, cached: Module._er_cached_bytes() };
  });
  check(profile.name, "the offscreen canvases hold just the layer cache", held.bytes === held.cached,
        `${(held.bytes / 1e6).toFixed(1)} MB in canvases, ${(held.cached / 1e6).toFixed(1)} MB cached`);

  // The key, kept the moment it is picked up: the page killed right after (its renderer
  // crashed: no pagehide, nothing saved on the way out) and opened anew in the same browser.
  await g.tap("obj1_0");
  await page.waitForFunction(() => JSON.parse(UTF8ToString(Module._er_dump())).level.GME_ARRAY.length === 1, null,
                             { polling: 10, timeout: 5000 });
  d = await g.dump();
  check(profile.name, "the key is picked up", items(d) === "[1]", items(d));
  const crashed = new Promise((ok) => page.once("crash", ok));
  (await context.newCDPSession(page)).send("Page.crash").catch(() => {});  // never answered
  await crashed;
  await page.close();
  g = await gameOn(await context.newPage(), profile);
  page = g.page;
  await page.goto(base + "/index.html");
  await g.load();
  let level = await g.continueRoom1();
  check(profile.name, "killed right after the pickup, Continue brings the key back",
        level && level.GME_STARTED === true && items({ level }) === "[1]", items({ level }));

  // The speaker mutes the game; the choice is a preference, kept in the browser's storage.
  await g.tap("soundBtn");
  await g.waitGame(200);
  d = await g.dump();
  check(profile.name, "the speaker button mutes the game", d.shell.muted === true);

  // Hint: the key was step 1, so room 1's walkthrough opens in a new tab at step 2.
  const [hintPage] = await Promise.all([context.waitForEvent("page", { timeout: 10000 }), g.tap("HINT_BTN")]);
  await hintPage.waitForLoadState();
  const hintUrl = new URL(hintPage.url());
  check(profile.name, "Hint opens room 1's walkthrough at the next step, step 1 done",
        hintUrl.pathname.endsWith("/pages/walkthrough/level1.html") && hintUrl.search === "?done=1" && hintUrl.hash === "#step-2",
        hintPage.url());
  await checkWalkthrough(hintPage, profile, "the walkthrough opened by Hint", 2);
  await hintPage.close();
  await page.bringToFront();
  d = await g.dump();
  check(profile.name, "the dump lists no link refused", Array.isArray(d.refused) && d.refused.length === 0,
        JSON.stringify(d.refused));

  // A reload: the page goes (pagehide saves), comes back, and Continue brings the key back.
  await page.reload();
  await g.load();
  level = await g.continueRoom1();
  check(profile.name, "after a reload, Continue brings the pickup back",
        level && level.GME_STARTED === true && items({ level }) === "[1]", items({ level }));
  d = await g.dump();
  check(profile.name, "after a reload, the game is still muted", d.shell.muted === true);
  if (profile.touch) await g.tap("soundBtn");
  else await page.keyboard.press("m");
  await g.waitGame(200);
  d = await g.dump();
  check(profile.name, profile.touch ? "the speaker button turns the sound on again" : "M turns the sound on again",
        d.shell.muted === false);

  // The page hidden (another tab, the phone's home screen): the game stops its clock and saves,
  // and the page does nothing at all. The save must be in the browser's storage when the event
  // returns: a hidden page may get no turn again.
  const saved = await page.evaluate(() => {
    localStorage.removeItem("escape-room/stores/survival_01.json");
    Object.defineProperty(document, "visibilityState", { configurable: true, get: () => "hidden" });
    document.dispatchEvent(new Event("visibilitychange"));
    return localStorage.getItem("escape-room/stores/survival_01.json");
  });
  const hidden = await g.dump(), hiddenAt = await g.gameTime();
  const hiddenFrames = await g.framesAskedOver(1500);
  const hiddenTurns = (await g.gameTime()) - hiddenAt;
  check(profile.name, "a hidden page asks for nothing: no animation frame, no turn", hiddenFrames === 0 && hiddenTurns === 0,
        `${hiddenFrames} frames asked, game time moved ${hiddenTurns.toFixed(0)} ms`);
  // Shown again: the time it was away is caught up (3 s at most) with the level still paused.
  const shown = await page.evaluate(() => {
    delete document.visibilityState;
    document.dispatchEvent(new Event("visibilitychange"));
    return JSON.parse(UTF8ToString(Module._er_dump())).level.TIMECNT;
  });
  let savedItems = null;
  try { savedItems = JSON.parse(saved).keys.GME_ARRAY; } catch (e) {}
  check(profile.name, "a hidden page pauses the game", hidden.shell.GAME_DEACTIVE === true && shown === hidden.level.TIMECNT,
        `time ${hidden.level.TIMECNT} -> ${shown}`);
  check(profile.name, "a hidden page saves the game", JSON.stringify(savedItems) === "[1]",
        saved === null ? "nothing stored" : "items " + JSON.stringify(savedItems));
  await g.waitGame(500);

  // The back gesture: the exit dialog, and the page stays where it is.
  const url = page.url();
  await page.evaluate(() => history.back());
  await g.waitGame(1000);
  d = await g.dump();
  check(profile.name, "the back gesture opens the exit dialog", d.shell.BackPressed === true && d.shell.isBackground === true);
  check(profile.name, "the page stays", page.url() === url, page.url());
  await g.tap("exNo");
  await g.waitGame(500);
  d = await g.dump();
  check(profile.name, "No closes the dialog", d.shell.BackPressed === false);

  check(profile.name, "no errors on the page", g.errors.length === 0, g.errors.join("; "));

  if (profile.touch) {
    // The same phone held upright: the game asks to be turned, and the level stands still
    // behind the prompt (clock and score) until it is turned back.
    const upright = { width: profile.context.viewport.height, height: profile.context.viewport.width };
    await page.setViewportSize(upright);
    const shown = await page.evaluate(() => getComputedStyle(document.getElementById("rotate")).display);
    check(profile.name, "held upright, the page asks to turn the phone", shown === "flex", shown);
    const at = await g.dump();
    await page.waitForTimeout(2500);
    d = await g.dump();
    check(profile.name, "held upright, the level's clock and score stand still",
          d.shell.GAME_DEACTIVE === true && d.level.TIMECNT === at.level.TIMECNT && d.level.Score === at.level.Score,
          `time ${at.level.TIMECNT} -> ${d.level.TIMECNT}, score ${at.level.Score} -> ${d.level.Score}`);
    await page.setViewportSize(profile.context.viewport);
    // Turned back, the time away is caught up first (the level still paused), then it goes on.
    await page.waitForFunction(() => JSON.parse(UTF8ToString(Module._er_dump())).shell.GAME_DEACTIVE === false);
    await g.waitGame(2500);
    d = await g.dump();
    check(profile.name, "turned back, the level goes on", d.shell.GAME_DEACTIVE === false && d.level.TIMECNT < at.level.TIMECNT,
          `time ${at.level.TIMECNT} -> ${d.level.TIMECNT}, GAME_DEACTIVE ${d.shell.GAME_DEACTIVE}, tInt ${d.level.tInt}`);

    await checkFit(g, profile);
    await throttledStep(g, profile);
  }

  if (profile.storageAndOffline) {
    // A stored file damaged as the next page starts, before the game, once (the page that goes
    // saves on its way out); the page reloaded.
    const reloadDamaged = async (file, bytes) => {
      await context.addInitScript(([file, bytes]) => {
        if (sessionStorage.getItem("damaged " + file)) return;
        sessionStorage.setItem("damaged " + file, "1");
        localStorage.setItem("escape-room/stores/" + file, bytes);
      }, [file, bytes]);
      g.errors.length = 0;
      await page.reload();
      await g.load();
    };
    // A damaged stored value is a damaged save file: kept aside under a name of its own, said
    // on the console, and the level starts afresh.
    await reloadDamaged("survival_01.json", "{ not a save");
    await g.toStartPage();
    const kept = await page.evaluate(() => ({
      aside: localStorage.getItem("escape-room/stores/survival_01.damaged-1.json"),
      save: localStorage.getItem("escape-room/stores/survival_01.json"),
    }));
    check(profile.name, "a damaged stored save is kept aside and reported",
          kept.aside === "{ not a save" && kept.save === null && g.errors.some((e) => e.includes("survival_01")),
          g.errors.join("; "));

    // Damaged preferences: the page reads the stage's scale from them before the game is
    // made; kept aside there, they are told on screen by the game all the same.
    await reloadDamaged("preferences.json", "{ no preferences");
    const prefsAside = await page.waitForFunction(
      () => localStorage.getItem("escape-room/stores/preferences.damaged-1.json"), null, { timeout: 5000 })
      .then((h) => h.jsonValue()).catch(() => null);
    const notice = (await g.dump()).shell.storeNotice;
    check(profile.name, "damaged preferences are kept aside, reported and told on screen",
          prefsAside === "{ no preferences" && g.errors.some((e) => e.includes("preferences")) &&
          typeof notice === "string" && notice.includes("preferences.damaged-1.json"),
          `${notice}; ${g.errors.join("; ")}`);

    // The page as an installed app: the manifest as chromium reads it, and what it names.
    // (A CDP session left attached to the page keeps it from hearing that it went offline.)
    const cdp = await context.newCDPSession(page);
    const manifest = await cdp.send("Page.getAppManifest");
    await cdp.detach();
    const app = manifest.data ? JSON.parse(manifest.data) : {};
    const named = [...(app.icons || []), ...(app.screenshots || [])].map((i) => i.src);
    const served = await page.evaluate((srcs) => Promise.all(srcs.map((s) =>
      fetch(s).then((r) => r.ok && r.headers.get("Content-Type").startsWith("image/"), () => false))), named);
    check(profile.name, "the manifest reads without error, with an id, a maskable icon and screenshots, all served",
          manifest.errors.length === 0 && !!app.id && (app.icons || []).some((i) => i.purpose === "maskable") &&
          (app.screenshots || []).length > 0 && served.every((ok) => ok),
          JSON.stringify({ errors: manifest.errors, id: app.id, named, served }));

    // Offline: the service worker answers every file of the build from its cache. The
    // walkthroughs' text is kept once the worker is in charge, not at install: kept by now.
    await page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
    const texts = await page.evaluate(async () => {
      for (let i = 0; i < 100; i++) {
        const name = (await caches.keys()).find((k) => k.startsWith("escape-room-"));
        const c = name && await caches.open(name);
        const n = c ? (await c.keys()).filter((r) => /\/pages\/walkthrough\/level\d\.html$/.test(new URL(r.url).pathname)).length : 0;
        if (n === 3) return n;
        await new Promise((r) => setTimeout(r, 100));
      }
      return -1;
    });
    check(profile.name, "the worker keeps the walkthroughs' text once it is in charge", texts === 3, `${texts} kept`);
    // Room 1's walkthrough opened once online with the worker in charge, as Hint opens it: the
    // page loads no picture itself (each waits for its answer to open), but the worker keeps
    // every picture of the room from then on.
    const online = await context.newPage();
    await online.goto(base + "/pages/walkthrough/level1.html?done=1#step-2");
    const keeps = await online.evaluate(async () => {
      for (let i = 0; i < 100; i++) {
        const c = await caches.open((await caches.keys()).find((k) => k.startsWith("escape-room-")));
        const n = (await c.keys()).filter((r) => r.url.includes("/pages/walkthrough/level1/") && r.url.endsWith(".webp")).length;
        if (n >= document.images.length) return { kept: n, steps: document.images.length };
        await new Promise((r) => setTimeout(r, 100));
      }
      return { kept: -1, steps: document.images.length };
    });
    const loaded = await online.evaluate(() => performance.getEntriesByType("resource").filter((e) => e.name.endsWith(".webp")).length);
    check(profile.name, "a walkthrough page opened once keeps all its room's pictures, loading none itself",
          keeps.kept === keeps.steps && keeps.steps > 0 && loaded === 0, `${JSON.stringify(keeps)}, ${loaded} loaded by the page`);
    await online.close();
    await context.setOffline(true);
    await page.reload();
    const offlineFirst = await g.load();
    check(profile.name, "with no connection the page loads from the service worker's cache", offlineFirst > 0,
          `first frame after ${offlineFirst.toFixed(0)} ms`);
    check(profile.name, "the game hears that the device is offline", await page.evaluate(() => !navigator.onLine));
    // The walkthroughs offline: their text was kept at install, the pictures of a page once it
    // was shown (room 1's, opened by Hint above, online).
    const offlinePage = await context.newPage();
    const walk = await offlinePage.goto(base + "/pages/walkthrough/level1.html#step-5").catch((e) => e);
    check(profile.name, "with no connection room 1's walkthrough opens", !(walk instanceof Error), String(walk instanceof Error ? walk : ""));
    if (!(walk instanceof Error)) await checkWalkthrough(offlinePage, profile, "room 1's walkthrough offline", 5);
    // As Hint opens it with steps done out of order (step 4 before 2 and 3): those are marked.
    await offlinePage.goto(base + "/pages/walkthrough/level1.html?done=1,4,7-8#step-2");
    await checkWalkthrough(offlinePage, profile, "room 1's walkthrough offline, steps done out of order", 2, [1, 4, 7, 8], true);
    // Every step opened and its picture asked for at once (lazy, each would wait to be scrolled
    // to): each shows, from the worker's cache.
    await offlinePage.evaluate(() => {
      document.querySelectorAll("details").forEach((d) => { d.open = true; });
      for (const i of document.images) i.loading = "eager";
    });
    const shown = await offlinePage.waitForFunction(() => [...document.images].every((i) => i.complete && i.naturalWidth === 400),
                                                    null, { timeout: 20000 }).then(() => true, () => false);
    const pics = await offlinePage.evaluate(() => ({
      steps: document.images.length, shown: [...document.images].filter((i) => i.naturalWidth === 400 && i.naturalHeight === 240).length }));
    check(profile.name, "with no connection every picture of room 1's walkthrough shows", shown && pics.shown === pics.steps && pics.steps > 0,
          JSON.stringify(pics));
    // A page the worker never kept: the game's own offline page, which offers the address again.
    const missing = base + "/pages/walkthrough/level9.html";
    const lost = await offlinePage.goto(missing).catch((e) => e);
    const said = lost instanceof Error ? {} : await offlinePage.evaluate(() => ({
      title: document.title, again: document.getElementById("again") && document.getElementById("again").href }));
    check(profile.name, "with no connection a page never kept opens the game's offline page",
          !(lost instanceof Error) && new URL(offlinePage.url()).pathname.endsWith("/pages/offline.html") &&
          said.title.startsWith("Offline") && said.again === missing,
          lost instanceof Error ? String(lost) : `${offlinePage.url()} ${JSON.stringify(said)}`);
    const room3 = await offlinePage.goto(base + "/pages/walkthrough/level3.html").catch((e) => e);
    check(profile.name, "with no connection room 3's walkthrough, never opened, opens too",
          !(room3 instanceof Error) && (await offlinePage.locator("#step-1").count()) === 1);
    const privacy = await offlinePage.goto(base + "/pages/privacy.html").catch((e) => e);
    check(profile.name, "with no connection the privacy page opens", !(privacy instanceof Error) &&
          (await offlinePage.title()).startsWith("Privacy"));
    await offlinePage.close();
    await context.setOffline(false);
  }
  await context.close();
  return first;
}

// Every player: the audit, the canvas's role and name, zoom; then (with a keyboard) the keys,
// a gamepad, the live region and less motion, on a page of its own.
async function checkAccess(browser, base, profile) {
  const g = await openGame(browser, base, profile);
  const { page } = g;
  await g.load();
  await page.waitForFunction(() => Module._er_time_ms() >= 4600, null, { polling: 50, timeout: 30000 });
  await page.addScriptTag({ path: axeScript });
  const violations = await page.evaluate(async () =>
    (await axe.run(document)).violations.map((v) => `${v.id} (${v.nodes.map((n) => n.target.join(" ")).join(", ")})`));
  check(profile.name, "an accessibility audit (axe-core) finds no violation on the game page", violations.length === 0,
        violations.join("; "));
  const canvas = await page.evaluate(() => {
    const c = document.getElementById("game");
    return { role: c.getAttribute("role"), name: c.getAttribute("aria-label"), main: !!c.closest("main"),
             keys: document.activeElement === c, zoom: document.querySelector("meta[name=viewport]").content };
  });
  check(profile.name, "the canvas is a named application in the main landmark, with the keys; the page may be zoomed",
        canvas.role === "application" && !!canvas.name && canvas.main && canvas.keys &&
        !/user-scalable=no|maximum-scale/.test(canvas.zoom), JSON.stringify(canvas));
  if (profile.touch) {
    await g.context.close();
    return;
  }
  const focused = async () => { const f = (await g.dump()).focus; return f ? f.path : null; };
  // Along the title screen's top row (the speaker, the language button), then down to Play.
  await page.keyboard.press("Tab");
  await page.keyboard.press("Tab");
  await page.keyboard.press("Tab");
  const onPlay = await focused();
  await page.keyboard.press("Enter");
  await g.waitGame(500);
  let d = await g.dump();
  check(profile.name, "Tab moves the focus to Play and Enter presses it", onPlay === "play_btn" && d.main.label === "a3",
        `${onPlay}, then ${d.main.label}`);
  const said = await page.evaluate(() => [...document.querySelectorAll("#said p")].map((p) => p.textContent));
  check(profile.name, "what the game says is in the live region, in order",
        said.join("|").endsWith("Escape the Room|Sound on or off|Language|Play|How to play"),
        JSON.stringify(said));

  // A gamepad, as the Gamepad API shows one: each press held until the page's poll has seen it.
  await page.evaluate(() => {
    const pad = { index: 0, connected: true, mapping: "standard", axes: [0, 0, 0, 0],
                  buttons: Array.from({ length: 17 }, () => ({ pressed: false, value: 0 })) };
    ER.testPad = pad;
    navigator.getGamepads = () => [pad];
    window.dispatchEvent(new Event("gamepadconnected"));
  });
  const seen = (expr) => page.waitForFunction(expr, null, { polling: 10, timeout: 5000 });
  const press = async (b) => {
    await page.evaluate((b) => { ER.testPad.buttons[b].pressed = true; }, b);
    await seen(`ER.pads[0] && ER.pads[0].buttons[${ER_PAD.indexOf(b)}] === true`);
    await page.evaluate((b) => { ER.testPad.buttons[b].pressed = false; }, b);
    await seen(`ER.pads[0].buttons[${ER_PAD.indexOf(b)}] === false`);
  };
  const tilt = async (x) => {
    await page.evaluate((x) => { ER.testPad.axes[0] = x; }, x);
    await seen(`ER.pads[0] && ER.pads[0].x === ${x > 0.5 ? 1 : x < -0.5 ? -1 : 0}`);
  };
  await press(13);  // the D-pad's down: from where Play was, the nearest below
  const onNext = await focused();
  await press(0);  // A
  await g.waitGame(500);
  d = await g.dump();
  check(profile.name, "a gamepad's D-pad moves the focus and A presses", onNext === "next_btns" && d.main.label === "a4",
        `${onNext}, then ${d.main.label}`);
  await tilt(0.9);  // shows the focus on the level select
  await tilt(0);
  await tilt(0.9);  // from the speaker, which stands above L1: to its right, L2
  check(profile.name, "a gamepad's stick moves the focus", (await focused()) === "L2", await focused());
  await page.evaluate(() => { navigator.getGamepads = () => []; window.dispatchEvent(new Event("gamepaddisconnected")); });
  check(profile.name, "a gamepad gone, the page stops reading pads", await page.evaluate(() => ER.padTimer === 0));

  // Less motion, as the browser's setting changes.
  const lessMotion = async (want) => {
    await page.waitForFunction((w) => JSON.parse(UTF8ToString(Module._er_dump())).lessMotion === w, want,
                               { polling: 10, timeout: 2000 }).catch(() => {});
    return (await g.dump()).lessMotion;
  };
  const motion = [(await g.dump()).lessMotion];
  await page.emulateMedia({ reducedMotion: "reduce" });
  motion.push(await lessMotion(true));
  await page.emulateMedia({ reducedMotion: "no-preference" });
  motion.push(await lessMotion(false));
  check(profile.name, "the browser's reduced-motion setting reaches the game", JSON.stringify(motion) === "[false,true,false]",
        JSON.stringify(motion));
  check(profile.name, "no errors on the page (keys, pads, speech)", g.errors.length === 0, g.errors.join("; "));
  await g.context.close();
}
// The page's order of a standard pad's buttons (bridge.js).
const ER_PAD = [0, 1, 2, 3, 9, 12, 13, 14, 15];

// The fit setting: the stage keeps its shape (5:3) inside the safe area, with bars beside it;
// the page keeps the setting through a reload; taps still land where the driver taps.
async function checkFit(g, profile) {
  const { page } = g;
  const box = () => page.locator("#game").boundingBox();
  const stretched = await box();
  const url = page.url().split("?")[0];
  await page.goto(url + "?scale=fit");
  await g.load();
  await page.goto(url);  // no choice in the address: the kept one
  await g.load();
  const fitted = await box();
  const vw = profile.context.viewport.width, vh = profile.context.viewport.height;
  check(profile.name, "stretched, the stage fills the screen",
        Math.abs(stretched.width - vw) < 1 && Math.abs(stretched.height - vh) < 1, `${stretched.width}x${stretched.height}`);
  check(profile.name, "fit, kept by the page, keeps the stage's shape in the middle",
        Math.abs(fitted.width / fitted.height - 800 / 480) < 0.01 && Math.abs(fitted.height - vh) < 1 &&
        Math.abs(fitted.x - (vw - fitted.width) / 2) < 1,
        `${fitted.width.toFixed(1)}x${fitted.height.toFixed(1)} at ${fitted.x.toFixed(1)}`);
  // A notched phone held sideways: the safe area the browser reports keeps the notch's side
  // clear (headless chromium reports none, so the measuring element is given one).
  const notched = async (fit) => {
    await page.evaluate((f) => { document.getElementById("safe").style.paddingLeft = "44px"; ER.setFit(f); }, fit);
    const b = await box();
    await page.evaluate(() => { document.getElementById("safe").style.paddingLeft = ""; ER.setFit(true); });
    return b;
  };
  for (const fit of [true, false]) {
    const b = await notched(fit);
    check(profile.name, `${fit ? "fit" : "stretched"}, the stage stays inside the safe area`,
          b.x >= 44 - 0.5 && b.x + b.width <= vw + 0.5 && (fit || Math.abs(b.x + b.width - vw) < 1),
          `${b.x.toFixed(1)}..${(b.x + b.width).toFixed(1)} of ${vw}`);
  }
  await g.toStartPage();
  const d = await g.dump();
  check(profile.name, "fit: the taps reach room 1's start page", d.main.label === "a5" && d.shell.LEVEL_NUM === 1, d.main.label);
  await page.goto(url + "?scale=stretch");
  await g.load();
}

// A low-end phone: the CPU slowed four times for one step of play (Play, the walk into the box
// and the key's flight); what each of the page's turns took is reported, and how far apart
// they came while something moved (the game's frames are 41.7 ms apart). A benchmark: nothing
// here is judged.
async function throttledStep(g, profile) {
  const { page } = g;
  const cdp = await page.context().newCDPSession(page);
  await g.toStartPage();
  await cdp.send("Emulation.setCPUThrottlingRate", { rate: 4 });
  await page.evaluate(() => {
    const turn = Module._er_turn;
    ER.bench = { turns: [], gaps: [], last: 0 };
    Module._er_turn = function () {
      const t = performance.now(), b = ER.bench;
      turn();
      b.turns.push(performance.now() - t);
      // Turns closer than 100 ms follow something that moves (a rest waits longer).
      if (b.last && t - b.last < 100) b.gaps.push(t - b.last);
      b.last = t;
    };
  });
  await g.playToKey();
  await g.tap("obj1_0");
  await g.waitGame(1000);
  const bench = await page.evaluate(() => ER.bench);
  await cdp.send("Emulation.setCPUThrottlingRate", { rate: 1 });
  const stats = (xs) => {
    const v = [...xs].sort((a, b) => a - b), at = (q) => (v.length ? v[Math.min(v.length - 1, Math.floor(q * v.length))] : 0).toFixed(1);
    return `median ${at(0.5)} ms, 95th ${at(0.95)} ms, longest ${at(1)} ms`;
  };
  console.log(`bench ${profile.name}: CPU slowed 4x, Play to the key's flight: ${bench.turns.length} turns (${stats(bench.turns)}); ` +
              `while moving ${bench.gaps.length} apart by ${stats(bench.gaps)}`);
}

// The page in the player's language: the browser's own, a choice kept from the language
// button, ?lang= for one visit. Each visit fetches its language's catalogue and fonts alone.
async function checkLanguages(browser, base) {
  const profile = { ...desktop, name: "languages", context: { ...desktop.context, locale: "de-DE" } };
  const context = await browser.newContext(profile.context);
  const fetched = [];
  context.on("request", (r) => {
    const p = new URL(r.url()).pathname;
    if (/^\/(lang|fonts)\//.test(p)) fetched.push(p);
  });
  let g = await gameOn(await context.newPage(), profile);
  await g.page.goto(base + "/index.html");
  await g.load();
  let d = await g.dump();
  const only = (code) => fetched.every((p) => p.startsWith(`/lang/${code}.`) || p.startsWith(`/fonts/${code}/`));
  // What the browser would install: the manifest the page names, in the language shown.
  const manifest = () => g.page.evaluate(() => fetch(document.querySelector('link[rel="manifest"]').href).then((r) => r.json()));
  check(profile.name, "a German browser starts the game in German, fetching German's catalogue and fonts alone",
        d.language === "de" && fetched.includes("/lang/de.json") && only("de"), `${d.language}: ${fetched.join(" ")}`);
  check(profile.name, "the page's own words are German", (await g.page.title()) === "Entkomme dem Raum" &&
        (await g.page.locator("#rotate").textContent()).includes("Dreh dein Handy quer"), await g.page.title());
  let m = await manifest();
  check(profile.name, "the page names the German manifest, its icons found from where it lies",
        m.lang === "de" && m.name === "Entkomme dem Raum" && m.id === "escape-the-room" &&
        (await g.page.evaluate((src) => fetch(new URL(src, new URL("lang/", location.href)).href).then((r) => r.ok), m.icons[0].src)),
        JSON.stringify([m.lang, m.name, m.icons[0].src]));

  // German's loader holds about twice English's text (its title and lines are longer), and the
  // text's edges are where the two rasterisers differ: 1.0 % of the pixels here.
  await checkLoader(g, "the German loader", ["--lang", "de"], 2 * MAX_DIFFERING);

  // The language button: the next language is fetched, then shown, and kept.
  await g.page.waitForFunction(() => Module._er_time_ms() >= 4600, null, { polling: 50, timeout: 30000 });
  fetched.length = 0;
  await g.tap("langBtn");
  await g.page.waitForFunction(() => JSON.parse(UTF8ToString(Module._er_dump())).language === "es", null, { polling: 50, timeout: 10000 })
    .catch(() => {});
  d = await g.dump();
  check(profile.name, "the language button shows the game in Spanish once its catalogue and fonts are fetched",
        d.language === "es" && fetched.includes("/lang/es.json") && only("es") && (await g.page.title()) === "Escapa de la sala",
        `${d.language}: ${fetched.join(" ")}`);
  m = await manifest();
  check(profile.name, "and names the Spanish manifest", m.lang === "es" && m.name === "Escapa de la sala", JSON.stringify([m.lang, m.name]));
  await g.tap("play_btn");
  await g.waitGame(500);
  const [privacy] = await Promise.all([context.waitForEvent("page", { timeout: 10000 }), g.tap("PrivacyClip")]);
  await privacy.waitForLoadState();
  check(profile.name, "Privacy opens the Spanish privacy page", new URL(privacy.url()).pathname.endsWith("/pages/es/privacy.html") &&
        (await privacy.locator("html").getAttribute("lang")) === "es", privacy.url());
  await privacy.close();

  await g.page.reload();
  await g.load();
  check(profile.name, "the choice is kept through a reload", (await g.dump()).language === "es");
  const page = await context.newPage();
  g = await gameOn(page, profile);
  await page.goto(base + "/index.html?lang=fr");
  await g.load();
  check(profile.name, "?lang=fr shows the visit in French", (await g.dump()).language === "fr");
  await page.goto(base + "/index.html");
  await g.load();
  check(profile.name, "and keeps the choice made before", (await g.dump()).language === "es");
  check(profile.name, "no errors on the pages", g.errors.length === 0, g.errors.join("; "));
  await context.close();
}

const server = await serve();
const base = `http://127.0.0.1:${server.address().port}`;
const browser = await launch();
try {
  await runProfile(browser, base, phone);
  await runProfile(browser, base, { ...desktop, storageAndOffline: true });
  for (const profile of [phone, desktop]) await checkAccess(browser, base, profile);
  await checkLanguages(browser, base);
} finally {
  await browser.close();
  server.close();
}
console.log(failures ? `${failures} check(s) failed; pictures in ${out}` : `all checks passed; pictures in ${out}`);
process.exit(failures ? 1 : 0);
