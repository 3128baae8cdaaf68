// The web build in a real browser: Debian's chromium, headless, driven by playwright-core.
// Once at a phone's size (844 x 390, touch) and once at a desktop size (mouse), each on fresh
// storage:
//   - the loader draws: the canvas held against the headless driver's picture of the same game
//     time, at the canvas's size in device pixels, within the tolerance below;
//   - taps on Play, Next and L1 reach room 1's start page, Play starts the room;
//   - a pickup survives a reload of the page through Continue;
//   - a hidden page pauses the game and saves it;
//   - the back gesture opens the exit dialog and the page stays;
//   - (desktop) the hand cursor shows over a button that comes under a still mouse;
//   - (phone) the first tap asks for the full screen; held upright, the page asks to be turned;
//   - (desktop) a damaged stored save is kept aside; with no connection the page loads from
//     the service worker's cache;
//   - Hint opens room 1's walkthrough at the next step; the page, at the profile's size, shows
//     that step's nudge with its answer folded, and a tap shows the answer and its picture;
//     (desktop) with no connection the walkthroughs still open, pictures and all.
// Where to tap comes from the headless driver (its `tap` answers the stage point it used), so
// the browser is touched where the driver's tests touch.
//
//   node browser_test.mjs      (ER_WEB_DIR, ER_BIN, ER_PNG_COMPARE, CHROMIUM override paths)
import { execFileSync, spawnSync } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, "../..");
const webDir = process.env.ER_WEB_DIR || path.join(root, "build-web");
const bin = process.env.ER_BIN || path.join(root, "build/escape-room");
const pngCompare = process.env.ER_PNG_COMPARE || path.join(root, "build/png-compare");
// Cairo and the browser's Skia rasterise glyph edges each their own way (shapes agree to a
// few levels): a pixel may be off by up to TOLERANCE in a channel, and up to MAX_DIFFERING
// percent of the pixels by more. The loader's text makes 0.3 % (phone) and 0.5 % (desktop);
// a canvas that drew no ellipses would make 1.1 % and 1.3 %.
const TOLERANCE = 40;
const MAX_DIFFERING = 0.75;
const out = fs.mkdtempSync(path.join(os.tmpdir(), "er-web-test-"));

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ["chromium", "chromium-browser", "google-chrome"]) {
    const r = spawnSync("sh", ["-c", 'command -v "$0"', name], { encoding: "utf8" });
    if (r.status === 0 && r.stdout.trim()) return r.stdout.trim();
  }
  throw new Error("no chromium on PATH (apt-get install chromium, or set CHROMIUM)");
}

// --- the build, served on localhost as a phone on the network would load it ----------------
const types = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm",
                ".json": "application/json", ".webmanifest": "application/manifest+json",
                ".png": "image/png", ".ttf": "font/ttf", ".data": "application/octet-stream" };
function serve() {
  const server = http.createServer((req, res) => {
    const rel = decodeURIComponent(new URL(req.url, "http://x").pathname).replace(/^\/+/, "") || "index.html";
    const file = path.resolve(webDir, rel);
    if (!file.startsWith(webDir + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404).end();
      return;
    }
    const body = fs.readFileSync(file);
    res.writeHead(200, { "Content-Type": types[path.extname(file)] || "application/octet-stream",
                         "Content-Length": body.length, "Cache-Control": "no-cache" });
    res.end(body);
  });
  return new Promise((ok) => server.listen(0, "127.0.0.1", () => ok(server)));
}

// --- the headless driver ---------------------------------------------------------------------
function driver(lines) {
  const stores = fs.mkdtempSync(path.join(out, "stores-"));
  const text = execFileSync(bin, ["--headless", "--store-dir", stores], { input: lines.join("\n") + "\n", encoding: "utf8" });
  const answers = text.trim().split("\n").map((l) => JSON.parse(l));
  answers.forEach((a, i) => {
    if (!a.ok) throw new Error(`driver: ${lines[i]}: ${a.error}`);
    if (a.cmd === "tap" && !a.reached) throw new Error(`driver: ${lines[i]} does not reach its target`);
  });
  return answers;
}

// The walk the browser takes, as driver commands; taps are replayed at the driver's points.
const walk = [
  "wait 4500", "tap play_btn", "wait 500", "tap next_btns", "wait 500", "tap L1", "wait 3000",
  "find LOADBTN", "find exNo",
  "tap Play_level", "wait 1500", "tap RightBtn", "wait 1500", "tap RightBtn", "wait 1500",
  "tap m22", "wait 1500", "tap m22_1.clickmc", "wait 2000", "tap obj1_0", "wait 1000",
  "find soundBtn", "key back", "wait 500", "find exNo", "find HINT_BTN",
];
const points = {};
driver(walk).forEach((a, i) => {
  const name = walk[i].split(" ")[1];
  if (a.cmd === "tap") points[name] = a.at;
  if (a.cmd === "find" && a.visible) {
    const [x, y, w, h] = a.bounds;
    points[name] = [x + w / 2, y + h / 2];
  }
});

// --- checks ----------------------------------------------------------------------------------
let failures = 0;
function check(profile, what, ok, detail = "") {
  console.log(`${ok ? "ok  " : "FAIL"} ${profile}: ${what}${detail ? " (" + detail + ")" : ""}`);
  if (!ok) failures++;
}

// A walkthrough page opened at #step-N: step N's nudge shows, its answer is folded, the steps
// before it are marked done, nothing is wider than the screen; a tap (or click) on "Show the
// answer" shows the answer and its picture.
async function checkWalkthrough(page, profile, what, n) {
  await page.waitForSelector(`#step-${n}`, { timeout: 10000 });
  const s = await page.evaluate((n) => {
    const step = document.getElementById(`step-${n}`);
    // A folded <details> keeps its content laid out but hidden (content-visibility).
    const visible = (el) => !!el && el.checkVisibility({ contentVisibilityAuto: true, visibilityProperty: true });
    return { open: step.open, nudge: visible(step.querySelector(".nudge")),
             answer: visible(step.querySelector(".answer-text")),
             done: [...document.querySelectorAll("details.step.done")].length,
             wide: document.documentElement.scrollWidth > window.innerWidth };
  }, n);
  check(profile.name, `${what}: step ${n}'s nudge shows, its answer folded, the steps before it done`,
        s.open && s.nudge && !s.answer && s.done === n - 1 && !s.wide, JSON.stringify(s));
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

async function runProfile(browser, base, profile) {
  const context = await browser.newContext(profile.context);
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (e) => errors.push(e.message));
  page.on("console", (m) => { if (m.type() === "error") errors.push(m.text()); });
  const dump = () => page.evaluate(() => JSON.parse(UTF8ToString(Module._er_dump())));
  const gameTime = () => page.evaluate(() => Module._er_time_ms());
  // Game time, not the test's own clock: the page's frames move the game.
  async function waitGame(ms) {
    const until = (await gameTime()) + ms;
    await page.waitForFunction((t) => Module._er_time_ms() >= t, until, { polling: 50, timeout: ms + 20000 });
  }
  async function pagePoint(name) {
    const [sx, sy] = points[name];
    const box = await page.locator("#game").boundingBox();
    return [box.x + (sx * box.width) / 800, box.y + (sy * box.height) / 480];
  }
  async function tap(name) {
    const [x, y] = await pagePoint(name);
    if (profile.touch) await page.touchscreen.tap(x, y);
    else await page.mouse.click(x, y);
  }
  const cursor = () => page.evaluate(() => ER.page.style.cursor || "default");
  async function load() {
    await page.waitForFunction(() => window.ER && ER.firstFrameMs !== undefined, null, { timeout: 30000 });
    return page.evaluate(() => ER.firstFrameMs);
  }
  async function toStartPage() {
    await page.waitForFunction(() => Module._er_time_ms() >= 4500, null, { polling: 50, timeout: 30000 });
    await tap("play_btn");
    await waitGame(500);
    await tap("next_btns");
    await waitGame(500);
    await tap("L1");
    await waitGame(3000);
  }

  await page.goto(base + "/index.html");
  const first = await load();
  check(profile.name, "the loader's first frame", first > 0, `${first.toFixed(0)} ms after the page began to load`);

  // The loader, held still at one game time, against the driver's picture of that time.
  await waitGame(1000);
  await page.evaluate(() => Module._er_pause(1));
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
  const shot = await page.evaluate(() => ({ time: Module._er_time_ms(), png: document.getElementById("game").toDataURL("image/png"),
                                            w: document.getElementById("game").width, h: document.getElementById("game").height }));
  await page.evaluate(() => Module._er_pause(0));
  const webPng = path.join(out, `${profile.name}-web.png`), drvPng = path.join(out, `${profile.name}-driver.png`);
  fs.writeFileSync(webPng, Buffer.from(shot.png.split(",")[1], "base64"));
  driver([`wait ${shot.time}`, `screenshot ${drvPng} ${shot.w}x${shot.h}`]);
  const cmp = spawnSync(pngCompare, [webPng, drvPng, "--tolerance", String(TOLERANCE), "--max-differing", String(MAX_DIFFERING)], { encoding: "utf8" });
  check(profile.name, `the loader at ${shot.time.toFixed(1)} ms, ${shot.w}x${shot.h} px, matches the driver's`, cmp.status === 0,
        (cmp.stdout + cmp.stderr).trim());

  // The mouse rests where Play will come: the hand shows once it is there, without a move.
  if (!profile.touch) {
    const [x, y] = await pagePoint("play_btn");
    await page.mouse.move(x, y);
    await waitGame(100);
    const early = await cursor();
    await page.waitForFunction(() => Module._er_time_ms() >= 4600, null, { polling: 50, timeout: 30000 });
    const late = await cursor();
    check(profile.name, "the hand shows over Play when it comes under a still mouse",
          early === "default" && late === "pointer", `${early} -> ${late}`);
  }
  await toStartPage();
  if (profile.touch)
    check(profile.name, "the first tap asks for the full screen", await page.evaluate(() => document.fullscreenElement !== null));
  let d = await dump();
  check(profile.name, "Play, Next, L1 reach room 1's start page",
        d.main.label === "a5" && d.shell.LEVEL_NUM === 1 && d.level && d.level.GME_STARTED === false, d.main.label);
  await tap("Play_level");
  await waitGame(1500);
  d = await dump();
  check(profile.name, "Play starts the room", d.level && d.level.GME_STARTED === true && d.level.tInt === "running");

  for (const [name, ms] of [["RightBtn", 1500], ["RightBtn", 1500], ["m22", 1500], ["m22_1.clickmc", 2000], ["obj1_0", 1000]]) {
    await tap(name);
    await waitGame(ms);
  }
  d = await dump();
  check(profile.name, "the key is picked up", JSON.stringify(d.level.GME_ARRAY) === "[1]", JSON.stringify(d.level.GME_ARRAY));

  // The speaker mutes the game; the choice is a preference, kept in the browser's storage.
  await tap("soundBtn");
  await waitGame(200);
  d = await dump();
  check(profile.name, "the speaker button mutes the game", d.shell.muted === true);

  // Hint: the key was step 1, so room 1's walkthrough opens in a new tab at step 2.
  const [hintPage] = await Promise.all([context.waitForEvent("page", { timeout: 10000 }), tap("HINT_BTN")]);
  await hintPage.waitForLoadState();
  check(profile.name, "Hint opens room 1's walkthrough at the next step",
        new URL(hintPage.url()).pathname.endsWith("/pages/walkthrough/level1.html") && new URL(hintPage.url()).hash === "#step-2",
        hintPage.url());
  await checkWalkthrough(hintPage, profile, "the walkthrough opened by Hint", 2);
  await hintPage.close();
  await page.bringToFront();

  // A reload: the page goes (pagehide saves), comes back, and Continue brings the key back.
  await page.reload();
  await load();
  await toStartPage();
  await tap("LOADBTN");
  await waitGame(1000);
  d = await dump();
  check(profile.name, "after a reload, Continue brings the pickup back",
        d.level && d.level.GME_STARTED === true && JSON.stringify(d.level.GME_ARRAY) === "[1]", JSON.stringify(d.level && d.level.GME_ARRAY));
  check(profile.name, "after a reload, the game is still muted", d.shell.muted === true);
  if (profile.touch) await tap("soundBtn");
  else await page.keyboard.press("m");
  await waitGame(200);
  d = await dump();
  check(profile.name, profile.touch ? "the speaker button turns the sound on again" : "M turns the sound on again",
        d.shell.muted === false);

  // The page hidden (another tab, the phone's home screen): the game stops its clock and saves.
  // The save must be in the browser's storage when the event returns: a hidden page may get
  // no frame again.
  const saved = await page.evaluate(() => {
    localStorage.removeItem("escape-room/stores/survival_01.json");
    Object.defineProperty(document, "visibilityState", { configurable: true, get: () => "hidden" });
    document.dispatchEvent(new Event("visibilitychange"));
    return localStorage.getItem("escape-room/stores/survival_01.json");
  });
  const before = (await dump()).level.TIMECNT;
  await waitGame(2500);
  d = await dump();
  let savedItems = null;
  try { savedItems = JSON.parse(saved).keys.GME_ARRAY; } catch (e) {}
  check(profile.name, "a hidden page pauses the game", d.shell.GAME_DEACTIVE === true && d.level.TIMECNT === before,
        `time ${before} -> ${d.level.TIMECNT}`);
  check(profile.name, "a hidden page saves the game", JSON.stringify(savedItems) === "[1]",
        saved === null ? "nothing stored" : "items " + JSON.stringify(savedItems));
  await page.evaluate(() => {
    delete document.visibilityState;
    document.dispatchEvent(new Event("visibilitychange"));
  });
  await waitGame(500);

  // The back gesture: the exit dialog, and the page stays where it is.
  const url = page.url();
  await page.evaluate(() => history.back());
  await waitGame(1000);
  d = await dump();
  check(profile.name, "the back gesture opens the exit dialog", d.shell.BackPressed === true && d.shell.isBackground === true);
  check(profile.name, "the page stays", page.url() === url, page.url());
  await tap("exNo");
  await waitGame(500);
  d = await dump();
  check(profile.name, "No closes the dialog", d.shell.BackPressed === false);

  check(profile.name, "no errors on the page", errors.length === 0, errors.join("; "));

  if (profile.touch) {
    // The same phone held upright: the game asks to be turned.
    await page.setViewportSize({ width: profile.context.viewport.height, height: profile.context.viewport.width });
    const shown = await page.evaluate(() => getComputedStyle(document.getElementById("rotate")).display);
    check(profile.name, "held upright, the page asks to turn the phone", shown === "flex", shown);
    await page.setViewportSize(profile.context.viewport);
  }

  if (profile.storageAndOffline) {
    // A damaged stored value is a damaged save file: kept aside under a name of its own, said
    // on the console, and the level starts afresh.
    // Written as the next page starts, before the game: the page that goes saves on its way out.
    await context.addInitScript(() => {
      if (sessionStorage.getItem("damaged")) return;
      sessionStorage.setItem("damaged", "1");
      localStorage.setItem("escape-room/stores/survival_01.json", "{ not a save");
    });
    errors.length = 0;
    await page.reload();
    await load();
    await toStartPage();
    const kept = await page.evaluate(() => ({
      aside: localStorage.getItem("escape-room/stores/survival_01.damaged-1.json"),
      save: localStorage.getItem("escape-room/stores/survival_01.json"),
    }));
    check(profile.name, "a damaged stored save is kept aside and reported",
          kept.aside === "{ not a save" && kept.save === null && errors.some((e) => e.includes("survival_01")),
          errors.join("; "));

    // Offline: the service worker answers every file of the build from its cache.
    await page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
    // Room 1's walkthrough shown once online with the worker in charge, as Hint shows it: its
    // pictures are kept from then on.
    const online = await context.newPage();
    await online.goto(base + "/pages/walkthrough/level1.html");
    await online.waitForFunction(() => [...document.images].every((i) => i.complete && i.naturalWidth > 0), null, { timeout: 20000 });
    const pictures = await online.evaluate(async () => {
      for (let i = 0; i < 50; i++) {
        const c = await caches.open((await caches.keys()).find((k) => k.startsWith("escape-room-")));
        const n = (await c.keys()).filter((r) => r.url.endsWith(".png") && r.url.includes("/pages/")).length;
        if (n >= document.images.length) return n;
        await new Promise((r) => setTimeout(r, 100));
      }
      return -1;
    });
    check(profile.name, "a walkthrough page shown once keeps its pictures", pictures > 0, `${pictures} pictures kept`);
    await online.close();
    await context.setOffline(true);
    await page.reload();
    const offlineFirst = await load();
    check(profile.name, "with no connection the page loads from the service worker's cache", offlineFirst > 0,
          `first frame after ${offlineFirst.toFixed(0)} ms`);
    check(profile.name, "the game hears that the device is offline", await page.evaluate(() => !navigator.onLine));
    // The walkthroughs offline: their text was kept at install, the pictures of a page once it
    // was shown (room 1's, opened by Hint above, online).
    const offlinePage = await context.newPage();
    const walk = await offlinePage.goto(base + "/pages/walkthrough/level1.html#step-5").catch((e) => e);
    check(profile.name, "with no connection room 1's walkthrough opens", !(walk instanceof Error), String(walk instanceof Error ? walk : ""));
    if (!(walk instanceof Error)) await checkWalkthrough(offlinePage, profile, "room 1's walkthrough offline", 5);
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

const server = await serve();
const base = `http://127.0.0.1:${server.address().port}`;
const args = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
              "--disable-component-update", "--disable-sync"];
const browser = await chromium.launch({ executablePath: findChromium(), args });
const profiles = [
  { name: "phone", touch: true,
    context: { viewport: { width: 844, height: 390 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true } },
  { name: "desktop", touch: false, storageAndOffline: true,
    context: { viewport: { width: 1280, height: 720 }, deviceScaleFactor: 1 } },
];
try {
  for (const p of profiles) await runProfile(browser, base, p);
} finally {
  await browser.close();
  server.close();
}
console.log(failures ? `${failures} check(s) failed; pictures in ${out}` : `all checks passed; pictures in ${out}`);
process.exit(failures ? 1 : 0);
