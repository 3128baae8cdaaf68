// What the page costs a phone, measured in Debian's headless chromium at the phone's size (844 x
// 390, touch, device scale 3), or a desktop's with ER_PROFILE=desktop: the bytes of the first
// visit as a plain server sends them, the renderer's CPU (user + system, from /proc, every
// renderer process of this browser) while the loader animates, on the play page, standing
// still in room 1 and hidden, the animation frames asked for a second there, and the
// renderer's resident memory and the page's offscreen canvases in room 1, beside a static page
// that changes its canvas once a second, as the level's clock does. First, side by side
// in the same runs, the first frame of the game's page and of a page of one static canvas of
// the same size (the yardstick: what any page takes to show a picture), each in a fresh
// browser context (a first visit), at full speed and with the CPU slowed four times.
//
//   node measure.mjs [SECONDS] [RUNS]  (default 5 s a figure, 5 runs of the first frames;
//                                       ER_WEB_DIR, ER_BIN, CHROMIUM)
//
// Figures of a shared machine move with its load: take the median of a few runs.
import fs from "node:fs";
import { desktop, launch, openGame, phone, serve } from "./page.mjs";

const seconds = Number(process.argv[2] || 5);
const runs = Number(process.argv[3] || 5);
const profile = process.env.ER_PROFILE === "desktop" ? desktop : phone;
const tick = 100;  // clock ticks a second, as /proc counts them (USER_HZ)

// This process's descendants that are renderers: the pages' processes.
function renderers() {
  const parent = {};
  for (const pid of fs.readdirSync("/proc").filter((p) => /^\d+$/.test(p))) {
    try {
      const stat = fs.readFileSync(`/proc/${pid}/stat`, "utf8");
      parent[pid] = stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1];
    } catch (e) {}
  }
  const mine = (pid) => { for (let p = pid; p && p !== "1"; p = parent[p]) if (p === String(process.pid)) return true; return false; };
  return Object.keys(parent).filter((pid) => {
    if (!mine(pid)) return false;
    try { return fs.readFileSync(`/proc/${pid}/cmdline`, "utf8").includes("--type=renderer"); } catch (e) { return false; }
  });
}
function cpuTicks(pids) {
  let t = 0;
  for (const pid of pids) {
    try {
      const f = fs.readFileSync(`/proc/${pid}/stat`, "utf8").slice(0).split(") ")[1].split(" ");
      t += Number(f[11]) + Number(f[12]);  // utime, stime
    } catch (e) {}
  }
  return t;
}
// Context switches of every thread of these processes: how often they wake.
function switches(pids) {
  let n = 0;
  for (const pid of pids) {
    let tasks = [];
    try { tasks = fs.readdirSync(`/proc/${pid}/task`); } catch (e) {}
    for (const t of tasks) {
      try {
        const st = fs.readFileSync(`/proc/${pid}/task/${t}/status`, "utf8");
        for (const m of st.matchAll(/ctxt_switches:\s+(\d+)/g)) n += Number(m[1]);
      } catch (e) {}
    }
  }
  return n;
}
function rssMB(pids) {
  let kb = 0;
  for (const pid of pids) {
    try { kb += Number(/VmRSS:\s+(\d+)/.exec(fs.readFileSync(`/proc/${pid}/status`, "utf8"))[1]); } catch (e) {}
  }
  return kb / 1024;
}
// The page's renderer: the one holding the most.
function pageRenderer() {
  return renderers().map((pid) => [pid, rssMB([pid])]).sort((a, b) => b[1] - a[1]).slice(0, 1).map((r) => r[0]);
}
async function cpuOver(g, what, over = seconds, pids = pageRenderer()) {
  const frames0 = await g.page.evaluate(() => ER.framesAsked || 0);
  const turns0 = await g.page.evaluate(() => ER.turns || 0);
  const t0 = cpuTicks(pids), s0 = switches(pids), w0 = Date.now();
  await g.page.waitForTimeout(over * 1000);
  const t1 = cpuTicks(pids), s1 = switches(pids), w1 = Date.now();
  const frames = (await g.page.evaluate(() => ER.framesAsked || 0)) - frames0;
  const turns = (await g.page.evaluate(() => ER.turns || 0)) - turns0;
  const secs = (w1 - w0) / 1000;
  const cpu = (100 * (t1 - t0) / tick) / secs;
  console.log(`${what}: renderer CPU ${cpu.toFixed(1)} %, ${(frames / secs).toFixed(1)} animation frames asked a second, ` +
              `${(turns / secs).toFixed(1)} turns a second, the renderer's threads woken ${((s1 - s0) / secs).toFixed(1)} times a second`);
}

// A page that shows one canvas of the screen's size, filled, as soon as it can: when it
// drew, in ms after the page began to load.
const staticPage = `<!doctype html><html><head><meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1"><style>html, body { margin: 0; }
canvas { position: fixed; left: 0; top: 0; width: 100vw; height: 100vh; }</style></head><body>
<canvas id="c"></canvas><script>
var c = document.getElementById("c");
c.width = innerWidth * devicePixelRatio; c.height = innerHeight * devicePixelRatio;
var ctx = c.getContext("2d"); ctx.fillStyle = "#1a1f2e"; ctx.fillRect(0, 0, c.width, c.height);
window.ER = { firstFrameMs: performance.now() };
</script></body></html>`;

// The same page changing a small part of its canvas once a second, as the level's clock changes
// the game's: what one changed picture a second costs the browser (its compositor and raster
// threads wake for each), the floor of the game standing still in a room.
const tickingPage = staticPage.replace("</script>",
  'var n = 0; setInterval(function () { ctx.fillStyle = n++ % 2 ? "#fff" : "#000"; ctx.fillRect(10, 10, 60, 30); }, 1000);</script>');

async function yardstickRest() {
  const context = await browser.newContext(profile.context);
  await context.route("**/ticking.html", (r) => r.fulfill({ contentType: "text/html", body: tickingPage }));
  const page = await context.newPage();
  await page.goto(base + "/ticking.html");
  await page.waitForTimeout(1000);
  // Its renderer: the one that wakes most (a small page need not be the largest).
  const pids = renderers();
  const before = pids.map((pid) => switches([pid]));
  await page.waitForTimeout(2000);
  const busiest = pids.map((pid, i) => [pid, switches([pid]) - before[i]]).sort((a, b) => b[1] - a[1]);
  await cpuOver({ page }, "a static canvas page changing once a second", seconds, [busiest[0][0]]);
  await context.close();
}

// The first frame of one fresh visit to `path`, with the CPU slowed `rate` times.
async function firstFrame(path, rate) {
  const context = await browser.newContext(profile.context);
  await context.route("**/static.html", (r) => r.fulfill({ contentType: "text/html", body: staticPage }));
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send("Emulation.setCPUThrottlingRate", { rate });
  await page.goto(base + path);
  await page.waitForFunction(() => window.ER && ER.firstFrameMs !== undefined, null, { timeout: 60000 });
  const ms = await page.evaluate(() => ER.firstFrameMs);
  await context.close();
  return ms;
}

async function firstFrames() {
  const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
  for (const rate of [1, 4]) {
    const game = [], plain = [];
    for (let i = 0; i < runs; ++i) {
      game.push(await firstFrame("/index.html", rate));
      plain.push(await firstFrame("/static.html", rate));
    }
    const g = median(game), p = median(plain);
    console.log(`first frame, CPU slowed ${rate}x: the game ${g.toFixed(0)} ms, a static canvas page ${p.toFixed(0)} ms ` +
                `(${(g / p).toFixed(1)} times; medians of ${runs}: ${game.map((x) => x.toFixed(0)).join(" ")} | ` +
                `${plain.map((x) => x.toFixed(0)).join(" ")})`);
  }
}

const server = await serve();
const base = `http://127.0.0.1:${server.address().port}`;
const browser = await launch();
try {
  await firstFrames();
  await yardstickRest();
  server.sent = 0;
  const g = await openGame(browser, base, profile);
  await g.load();
  await g.page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
  await g.page.waitForTimeout(1000);  // the worker keeps its copy
  console.log(`${profile.name}: first visit ${server.sent} bytes as a plain server sends them (the page, what it loads, ` +
              `the service worker and its copy)`);
  await cpuOver(g, "loader", 3);  // it plays 4.5 s
  await g.page.waitForFunction(() => Module._er_time_ms() >= 4500, null, { polling: 50, timeout: 30000 });
  await g.waitGame(1000);
  await cpuOver(g, "play page");
  await g.toStartPage();
  await g.playToKey();
  await g.waitGame(1000);
  // The browser's own work after the walk settles first: its script engine's memory reducer
  // collects for some 10 s after activity, on threads of its own (about 35 wakes a second more
  // meanwhile, live region or not), which is no cost of standing still.
  await g.page.waitForTimeout(12000);
  await cpuOver(g, "room 1 standing still");
  const canvases = await g.page.evaluate(() => {
    let n = 0, px = 0;
    for (let i = 2; i < ER.canvases.length; ++i) if (ER.canvases[i]) { ++n; px += ER.canvases[i].width * ER.canvases[i].height; }
    return { n, px };
  });
  console.log(`room 1: renderer resident memory ${rssMB(pageRenderer()).toFixed(0)} MB, ${canvases.n} offscreen canvases ` +
              `(${(canvases.px / 1e6).toFixed(1)} Mpx)`);
  await g.page.evaluate(() => {
    Object.defineProperty(document, "visibilityState", { configurable: true, get: () => "hidden" });
    document.dispatchEvent(new Event("visibilitychange"));
  });
  await g.page.waitForTimeout(2000);  // what was under way ends
  await cpuOver(g, "hidden");
} finally {
  await browser.close();
  server.close();
}
