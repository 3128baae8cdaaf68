// What the browser test and the page's measuring script share: the build served on localhost,
// Debian's chromium, the headless driver that says where to tap, and the game's page with the
// steps a player takes (to room 1's start page, to the key in room 1).
import { execFileSync, spawnSync } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";

const here = path.dirname(fileURLToPath(import.meta.url));
export const root = path.resolve(here, "../..");
export const webDir = process.env.ER_WEB_DIR || path.join(root, "build-web");
export const bin = process.env.ER_BIN || path.join(root, "build/escape-room");
export const out = fs.mkdtempSync(path.join(os.tmpdir(), "er-web-test-"));

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ["chromium", "chromium-browser", "google-chrome"]) {
    const r = spawnSync("sh", ["-c", 'command -v "$0"', name], { encoding: "utf8" });
    if (r.status === 0 && r.stdout.trim()) return r.stdout.trim();
  }
  throw new Error("no chromium on PATH (apt-get install chromium, or set CHROMIUM)");
}

export function launch() {
  const args = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
                "--disable-component-update", "--disable-sync"];
  return chromium.launch({ executablePath: findChromium(), args });
}

// The phone (a 19.5:9 screen, touch, device scale 3) and a desktop's window (mouse).
export const phone = { name: "phone", touch: true,
  context: { viewport: { width: 844, height: 390 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true } };
export const desktop = { name: "desktop", touch: false,
  context: { viewport: { width: 1280, height: 720 }, deviceScaleFactor: 1 } };

// --- the build, served on localhost as plain `python3 -m http.server` serves it: no
// compression, a Last-Modified date and 304 to a request that has it already, no Cache-Control.
// `sent` counts the bytes of the bodies sent.
const types = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm",
                ".json": "application/json", ".webmanifest": "application/manifest+json",
                ".png": "image/png", ".webp": "image/webp", ".css": "text/css", ".woff2": "font/woff2", ".gz": "application/gzip",
                ".data": "application/octet-stream" };
export function serve() {
  const server = http.createServer((req, res) => {
    const rel = decodeURIComponent(new URL(req.url, "http://x").pathname).replace(/^\/+/, "") || "index.html";
    const file = path.resolve(webDir, rel);
    if (!file.startsWith(webDir + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404).end();
      return;
    }
    const modified = new Date(Math.floor(fs.statSync(file).mtimeMs / 1000) * 1000);
    const since = Date.parse(req.headers["if-modified-since"] || "");
    if (since >= modified.getTime()) {
      res.writeHead(304).end();
      return;
    }
    const body = fs.readFileSync(file);
    server.sent += body.length;
    res.writeHead(200, { "Content-Type": types[path.extname(file)] || "application/octet-stream",
                         "Content-Length": body.length, "Last-Modified": modified.toUTCString() });
    res.end(body);
  });
  server.sent = 0;
  return new Promise((ok) => server.listen(0, "127.0.0.1", () => ok(server)));
}

// --- the headless driver ---------------------------------------------------------------------
export function driver(lines, stores = fs.mkdtempSync(path.join(out, "stores-")), args = []) {
  const text = execFileSync(bin, ["--headless", "--store-dir", stores, ...args], { input: lines.join("\n") + "\n", encoding: "utf8" });
  const answers = text.trim().split("\n").map((l) => JSON.parse(l));
  answers.forEach((a, i) => {
    if (!a.ok) throw new Error(`driver: ${lines[i]}: ${a.error}`);
    if (a.cmd === "tap" && !a.reached) throw new Error(`driver: ${lines[i]} does not reach its target`);
  });
  return answers;
}

// The walk the browser takes, as driver commands; taps are replayed at the driver's points.
const walk = [
  "wait 4500", "find langBtn", "tap play_btn", "find PrivacyClip", "wait 500", "tap next_btns", "wait 500", "tap L1", "wait 3000",
  "find LOADBTN", "find exNo",
  "tap Play_level", "wait 1500", "tap RightBtn", "wait 1500", "tap RightBtn", "wait 1500",
  "tap m22", "wait 1500", "tap m22_1.clickmc", "wait 2000", "tap obj1_0", "wait 1000",
  "find soundBtn", "key back", "wait 500", "find exNo", "find HINT_BTN",
];
let points = null;
function pointsOnce() {
  if (points) return points;
  points = {};
  driver(walk).forEach((a, i) => {
    const name = walk[i].split(" ")[1];
    if (a.cmd === "tap") points[name] = a.at;
    if (a.cmd === "find" && a.visible) {
      const [x, y, w, h] = a.bounds;
      points[name] = [x + w / 2, y + h / 2];
    }
  });
  return points;
}

// One page of the game in a context of the profile's screen, with the steps of a player.
export async function openGame(browser, base, profile) {
  const context = await browser.newContext(profile.context);
  const game = await gameOn(await context.newPage(), profile);
  game.context = context;
  await game.page.goto(base + "/index.html");
  return game;
}

// The helpers for a page of the game (already open, or about to be).
export async function gameOn(page, profile) {
  const errors = [];
  page.on("pageerror", (e) => errors.push(e.message));
  page.on("console", (m) => { if (m.type() === "error") errors.push(m.text()); });
  const g = { page, profile, errors };
  g.dump = () => page.evaluate(() => JSON.parse(UTF8ToString(Module._er_dump())));
  g.gameTime = () => page.evaluate(() => Module._er_time_ms());
  // Game time, not the test's own clock: the page's turns move the game.
  g.waitGame = async (ms) => {
    const until = (await g.gameTime()) + ms;
    await page.waitForFunction((t) => Module._er_time_ms() >= t, until, { polling: 50, timeout: ms + 20000 });
  };
  g.pagePoint = async (name) => {
    const [sx, sy] = pointsOnce()[name];
    const box = await page.locator("#game").boundingBox();
    return [box.x + (sx * box.width) / 800, box.y + (sy * box.height) / 480];
  };
  g.tap = async (name) => {
    const [x, y] = await g.pagePoint(name);
    if (profile.touch) await page.touchscreen.tap(x, y);
    else await page.mouse.click(x, y);
  };
  g.load = async () => {
    await page.waitForFunction(() => window.ER && ER.firstFrameMs !== undefined, null, { timeout: 30000 });
    return page.evaluate(() => ER.firstFrameMs);
  };
  g.toStartPage = async () => {
    await page.waitForFunction(() => Module._er_time_ms() >= 4500, null, { polling: 50, timeout: 30000 });
    await g.tap("play_btn");
    await g.waitGame(500);
    await g.tap("next_btns");
    await g.waitGame(500);
    await g.tap("L1");
    await g.waitGame(3000);
  };
  // From room 1's start page: Play, two scenes to the right, the box, and the key in it.
  g.playToKey = async () => {
    await g.tap("Play_level");
    await g.waitGame(1500);
    for (const [name, ms] of [["RightBtn", 1500], ["RightBtn", 1500], ["m22", 1500], ["m22_1.clickmc", 2000]]) {
      await g.tap(name);
      await g.waitGame(ms);
    }
  };
  // Room 1's start page, then Continue; what the level holds then.
  g.continueRoom1 = async () => {
    await g.toStartPage();
    await g.tap("LOADBTN");
    await g.waitGame(1000);
    return (await g.dump()).level;
  };
  // The animation frames the page asked for while `ms` of real time pass.
  g.framesAskedOver = async (ms) => {
    const before = await page.evaluate(() => ER.framesAsked);
    await page.waitForTimeout(ms);
    return (await page.evaluate(() => ER.framesAsked)) - before;
  };
  return g;
}
