// The page's side of the web backend (web/*.cpp call it through EM_JS): the canvases the game
// draws on, the browser's events (keys and gamepads among them) turned into the game's, the
// stores in localStorage, sound, and the game's lines for a screen reader.
// Emitted before the compiled module, so Module, HEAPU8 and FS are in scope.
var ER = (globalThis.ER = globalThis.ER || {});

// --- canvases: handle 1 is the page's, the others are layers and alpha groups -------------
ER.canvases = [null, null];  // 1: the page's, set by attachPage
ER.contexts = [null, null];
ER.freeHandles = [];
ER.makeElement = function (w, h) {
  var c = typeof OffscreenCanvas !== "undefined" ? new OffscreenCanvas(w, h) : document.createElement("canvas");
  c.width = w;
  c.height = h;
  return c;
};
ER.setup = function (ctx) {
  ctx.lineJoin = "round";
  ctx.lineCap = "round";
  ctx.textBaseline = "alphabetic";
  ctx.imageSmoothingQuality = "high";
  return ctx;
};
ER.register = function (canvas, ctx) {
  var id = ER.freeHandles.length ? ER.freeHandles.pop() : ER.canvases.length;
  ER.canvases[id] = canvas;
  ER.contexts[id] = ER.setup(ctx);
  return id;
};
ER.newCanvas = function (w, h) {
  var c = ER.makeElement(w, h);
  var ctx = c.getContext("2d");
  return ctx ? ER.register(c, ctx) : 0;
};
ER.freeCanvas = function (id) {
  if (id <= 1 || !ER.canvases[id]) return;
  // A zero-sized canvas gives its memory back at once instead of at the next collection.
  ER.canvases[id].width = ER.canvases[id].height = 0;
  ER.canvases[id] = ER.contexts[id] = null;
  ER.freeHandles.push(id);
};
ER.ctx = function (id) { return ER.contexts[id]; };
ER.rgba = function (r, g, b, a) {
  return "rgba(" + Math.round(r * 255) + "," + Math.round(g * 255) + "," + Math.round(b * 255) + "," + a + ")";
};
ER.clear = function (id, r, g, b, a) {
  var ctx = ER.ctx(id), c = ER.canvases[id];
  ctx.save();
  ctx.setTransform(1, 0, 0, 1, 0, 0);
  // "copy" replaces what lies inside the clip, as Cairo's SOURCE paint does.
  ctx.globalCompositeOperation = "copy";
  ctx.fillStyle = ER.rgba(r, g, b, a);
  ctx.fillRect(0, 0, c.width, c.height);
  ctx.restore();
};
ER.roundRect = function (id, x, y, w, h, rad) {
  var ctx = ER.ctx(id), r = x + w, btm = y + h;
  ctx.moveTo(r - rad, y);
  ctx.arc(r - rad, y + rad, rad, -Math.PI / 2, 0);
  ctx.arc(r - rad, btm - rad, rad, 0, Math.PI / 2);
  ctx.arc(x + rad, btm - rad, rad, Math.PI / 2, Math.PI);
  ctx.arc(x + rad, y + rad, rad, Math.PI, 1.5 * Math.PI);
  ctx.closePath();
};
ER.ellipse = function (id, cx, cy, rx, ry) {
  var ctx = ER.ctx(id);
  ctx.moveTo(cx + rx, cy);  // a sub-path of its own, not joined to the last point
  ctx.ellipse(cx, cy, rx, ry, 0, 0, 2 * Math.PI);
  ctx.closePath();
};
ER.fill = function (id, r, g, b, a) {
  var ctx = ER.ctx(id);
  ctx.fillStyle = ER.rgba(r, g, b, a);
  ctx.fill("nonzero");
};
ER.stroke = function (id, r, g, b, a, width) {
  var ctx = ER.ctx(id);
  ctx.strokeStyle = ER.rgba(r, g, b, a);
  ctx.lineWidth = width;
  ctx.stroke();
};
// --- text: DejaVu Sans, loaded as a web font by the page before the game starts ------------
ER.fontOf = function (family, size, bold) {
  var f = family === "DejaVu Sans" ? '"DejaVu Sans"' : '"' + family + '", "DejaVu Sans"';
  return (bold ? "bold " : "") + size + "px " + f;
};
ER.measureContext = function () {
  if (!ER.measurer) ER.measurer = ER.setup(ER.makeElement(1, 1).getContext("2d"));
  return ER.measurer;
};
ER.fontMetrics = function (family, size, bold, out) {
  var ctx = ER.measureContext();
  ctx.font = ER.fontOf(family, size, bold);
  var m = ctx.measureText("Hg");
  var ascent = m.fontBoundingBoxAscent, descent = m.fontBoundingBoxDescent;
  if (!(ascent > 0)) { ascent = 0.928 * size; descent = 0.236 * size; }  // DejaVu Sans's own
  HEAPF64[out >> 3] = ascent;
  HEAPF64[(out >> 3) + 1] = descent;
  HEAPF64[(out >> 3) + 2] = ascent + descent;  // the font has no line gap
};
ER.measure = function (family, size, bold, text, out) {
  var ctx = ER.measureContext();
  ctx.font = ER.fontOf(family, size, bold);
  var m = ctx.measureText(text), i = out >> 3;
  HEAPF64[i] = m.width;
  HEAPF64[i + 1] = -m.actualBoundingBoxLeft;
  HEAPF64[i + 2] = -m.actualBoundingBoxAscent;
  HEAPF64[i + 3] = m.actualBoundingBoxLeft + m.actualBoundingBoxRight;
  HEAPF64[i + 4] = m.actualBoundingBoxAscent + m.actualBoundingBoxDescent;
};
ER.fillText = function (id, family, size, bold, text, x, y, r, g, b, a) {
  var ctx = ER.ctx(id);
  ctx.font = ER.fontOf(family, size, bold);
  ctx.fillStyle = ER.rgba(r, g, b, a);
  ctx.fillText(text, x, y);
};
// --- groups and layers ---------------------------------------------------------------------
ER.beginGroup = function (id) {
  var parent = ER.ctx(id), c = ER.canvases[id];
  var g = ER.newCanvas(c.width, c.height);
  ER.ctx(g).setTransform(parent.getTransform());
  return g;
};
ER.endGroup = function (id, group, alpha) {
  var ctx = ER.ctx(id);
  if (alpha > 0) {
    ctx.save();
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.globalAlpha = alpha;
    ctx.drawImage(ER.canvases[group], 0, 0);
    ctx.restore();
  }
  ER.freeCanvas(group);
};
ER.drawLayer = function (id, layer, a, b, c, d, e, f, alpha) {
  var ctx = ER.ctx(id);
  ctx.save();
  ctx.transform(a, b, c, d, e, f);
  var t = ctx.getTransform();
  // Whole-pixel placements copy pixels exactly; anything else is filtered.
  ctx.imageSmoothingEnabled = !(t.a === 1 && t.b === 0 && t.c === 0 && t.d === 1 &&
                                t.e === Math.floor(t.e) && t.f === Math.floor(t.f));
  ctx.globalAlpha = alpha;
  ctx.drawImage(ER.canvases[layer], 0, 0);
  ctx.restore();
};
ER.readAlpha = function (id, out) {
  var c = ER.canvases[id], px = ER.ctx(id).getImageData(0, 0, c.width, c.height).data;
  for (var i = 0, n = c.width * c.height; i < n; ++i) HEAPU8[out + i] = px[4 * i + 3];
};
ER.writeRgba = function (id, rgba) {
  var c = ER.canvases[id], img = ER.ctx(id).createImageData(c.width, c.height);
  img.data.set(HEAPU8.subarray(rgba, rgba + c.width * c.height * 4));
  ER.ctx(id).putImageData(img, 0, 0);
};

// --- the page ------------------------------------------------------------------------------
ER.attachPage = function (canvas) {
  ER.page = canvas;
  ER.canvases[1] = canvas;
  ER.contexts[1] = ER.setup(canvas.getContext("2d", { alpha: false }));
};
// Where the stage goes on the page, in CSS pixels: inside the screen's safe area (clear of a
// notch or a rounded corner), stretched over all of it, or (fit) as large as it goes at its
// own shape, in the middle, the page's colour in the bars beside it. The canvas's pixels are
// device pixels, so the picture is sharp on a dense screen.
ER.scaleFit = false;
ER.setFit = function (fit) { ER.scaleFit = !!fit; ER.layout(); };
ER.layout = function () {
  var probe = document.getElementById("safe"), cs = probe ? getComputedStyle(probe) : null;
  function px(v) { return cs ? parseFloat(v) || 0 : 0; }
  var left = px(cs && cs.paddingLeft), right = px(cs && cs.paddingRight);
  var top = px(cs && cs.paddingTop), bottom = px(cs && cs.paddingBottom);
  var w = Math.max(1, window.innerWidth - left - right), h = Math.max(1, window.innerHeight - top - bottom);
  var x = left, y = top;
  if (ER.scaleFit && ER.stageW > 0 && ER.stageH > 0) {
    var s = Math.min(w / ER.stageW, h / ER.stageH);
    x += (w - ER.stageW * s) / 2;
    y += (h - ER.stageH * s) / 2;
    w = ER.stageW * s;
    h = ER.stageH * s;
  }
  ER.box = { x: x, y: y, w: w, h: h };
  var st = ER.page.style;
  st.left = x + "px";
  st.top = y + "px";
  st.width = w + "px";
  st.height = h + "px";
  if (ER.wait) ER.schedule(0, 0);  // drawn anew at the new size
};
// Writes [width, height] of the canvas in device pixels; a change resizes the canvas.
ER.pageSize = function (out) {
  if (!ER.box) ER.layout();
  var c = ER.page, dpr = window.devicePixelRatio || 1;
  var w = Math.max(1, Math.min(8192, Math.round(ER.box.w * dpr)));
  var h = Math.max(1, Math.min(8192, Math.round(ER.box.h * dpr)));
  if (c.width !== w || c.height !== h) {
    c.width = w;
    c.height = h;
    ER.setup(ER.contexts[1]);  // a resized canvas forgets its context's settings
  }
  HEAP32[out >> 2] = w;
  HEAP32[(out >> 2) + 1] = h;
};
ER.firstFrame = function () {
  if (ER.firstFrameMs === undefined) {
    ER.firstFrameMs = performance.now();
    console.log("escape-room: first frame " + ER.firstFrameMs.toFixed(0) + " ms after the page began to load");
    if (ER.onFirstFrame) ER.onFirstFrame();
  }
};

// Browser events go to the game as they come; the game handles them between frames.
ER.listen = function (stageW, stageH) {
  var c = ER.page, held = null;
  ER.stageW = stageW;
  ER.stageH = stageH;
  window.addEventListener("resize", ER.layout);
  ER.layout();
  function at(e, phase) {
    var r = c.getBoundingClientRect();
    var x = ((e.clientX - r.left) * stageW) / r.width, y = ((e.clientY - r.top) * stageH) / r.height;
    Module._er_pointer(phase, x, y, e.pointerType === "mouse" ? 1 : 0);
  }
  c.addEventListener("pointerdown", function (e) {
    ER.unlockAudio();
    if (held !== null) return;  // one pointer at a time: a second finger is ignored
    held = e.pointerId;
    try { c.setPointerCapture(e.pointerId); } catch (err) {}
    e.preventDefault();
    at(e, 0);
  });
  c.addEventListener("pointermove", function (e) {
    if (held !== null && e.pointerId !== held) return;
    if (held === null && e.pointerType !== "mouse") return;
    at(e, 1);
  });
  function up(e) {
    if (e.pointerId !== held) return;
    held = null;
    at(e, 2);
  }
  c.addEventListener("pointerup", up);
  c.addEventListener("pointercancel", up);
  // Where a mouse stands matters to the cursor: the game looks again under a still mouse when
  // the picture changes.
  c.addEventListener("pointerenter", function (e) { if (e.pointerType === "mouse") Module._er_hover(1); });
  c.addEventListener("pointerleave", function (e) { if (e.pointerType === "mouse") Module._er_hover(0); });
  c.addEventListener("contextmenu", function (e) { e.preventDefault(); });
  // The game is put away while the page is hidden and while a phone is held upright behind the
  // prompt to turn it (the player cannot play it there): the level stands still as in the
  // background, and comes back when the page shows and is turned back.
  function playable() {
    if (document.visibilityState !== "visible" && ER.audio) ER.restAudio(0);
    Module._er_active(ER.playable());
  }
  document.addEventListener("visibilitychange", playable);
  ER.upright.addEventListener("change", playable);
  window.addEventListener("pagehide", function () { Module._er_active(0); });
  window.addEventListener("pageshow", playable);
  window.addEventListener("online", function () { Module._er_online(1); });
  window.addEventListener("offline", function () { Module._er_online(0); });
  // The back gesture: the game keeps one history entry of its own above the page's, so going
  // back lands on the page's entry; the entry is put back and the game hears its back key.
  if (!history.state || history.state.er !== "game") {
    history.replaceState({ er: "page" }, "");
    history.pushState({ er: "game" }, "");
  }
  window.addEventListener("popstate", function () {
    if (ER.quitting) return;
    history.pushState({ er: "game" }, "");
    Module._er_key(0);
  });
  // The desktop's keys for the system keys: Escape (or Backspace) back, F1 menu, Ctrl+F search,
  // M mute, Space a look at what reacts; held, they repeat nothing. Tab, Shift+Tab and the
  // arrows move the focus (held, they move on) and Enter presses what it is on: the page's own
  // use of them (leaving the canvas, scrolling) would take the game from a keyboard player.
  var focusKeys = { ArrowLeft: 2, ArrowRight: 3, ArrowUp: 4, ArrowDown: 5, Enter: 6 };
  window.addEventListener("keydown", function (e) {
    var plain = !e.ctrlKey && !e.altKey && !e.metaKey;
    var move = !plain ? -1 : e.key === "Tab" ? (e.shiftKey ? 1 : 0) : e.key in focusKeys ? focusKeys[e.key] : -1;
    if (move >= 0) {
      e.preventDefault();
      if (!(e.repeat && move === 6)) Module._er_focus_key(move);
      return;
    }
    var key = e.key === "Escape" || e.key === "Backspace" || e.key === "BrowserBack" ? 0
            : e.key === "F1" || e.key === "ContextMenu" ? 1
            : (e.key === "f" || e.key === "F") && e.ctrlKey && !e.altKey && !e.metaKey ? 2
            : (e.key === "m" || e.key === "M") && plain ? 3
            : e.key === " " && plain ? 4 : -1;
    if (key < 0) return;
    e.preventDefault();
    if (e.repeat) return;
    Module._er_key(key);
  });
  ER.listenPads();
  // Less motion, as the player set it for every page (the query is kept: its listener lives
  // with it).
  var less = (ER.lessMotionQuery = matchMedia("(prefers-reduced-motion: reduce)"));
  if (less.addEventListener) less.addEventListener("change", function () { Module._er_motion(less.matches ? 1 : 0); });
};
ER.lessMotion = function () { return matchMedia("(prefers-reduced-motion: reduce)").matches ? 1 : 0; };

// --- gamepads: the Gamepad API, read while one is connected and the page shows --------------
// A standard pad's buttons in the game's order (A, B, X, Y, Start, up, down, left, right), and
// the left stick as four more: past half way one push, back near the middle to push again.
ER.padButtons = [0, 1, 2, 3, 9, 12, 13, 14, 15];
ER.pads = {};
ER.padTimer = 0;
ER.listenPads = function () {
  function poll() {
    var pads = navigator.getGamepads ? navigator.getGamepads() : [];
    var seen = {};
    for (var i = 0; i < pads.length; ++i) {
      var p = pads[i];
      if (!p || !p.connected || p.mapping !== "standard") continue;
      seen[p.index] = true;
      var was = ER.pads[p.index] || (ER.pads[p.index] = { buttons: [], x: 0, y: 0 });
      ER.padButtons.forEach(function (b, button) {
        var down = !!(p.buttons[b] && p.buttons[b].pressed);
        if (down && !was.buttons[button]) Module._er_pad(button);
        was.buttons[button] = down;
      });
      [["x", p.axes[0] || 0, 8, 7], ["y", p.axes[1] || 0, 6, 5]].forEach(function (a) {
        var v = a[1], way = v >= 0.5 ? 1 : v <= -0.5 ? -1 : 0;
        if (Math.abs(v) < 0.25) was[a[0]] = 0;
        else if (way && way !== was[a[0]]) { was[a[0]] = way; Module._er_pad(way > 0 ? a[2] : a[3]); }
      });
    }
    for (var k in ER.pads) if (!seen[k]) delete ER.pads[k];
  }
  // About 30 reads a second, only while a pad is connected and the page shows.
  function follow() {
    var any = false, pads = navigator.getGamepads ? navigator.getGamepads() : [];
    for (var i = 0; i < pads.length; ++i) if (pads[i] && pads[i].connected) any = true;
    var want = any && document.visibilityState === "visible";
    if (want && !ER.padTimer) ER.padTimer = setInterval(poll, 33);
    if (!want && ER.padTimer) { clearInterval(ER.padTimer); ER.padTimer = 0; }
  }
  window.addEventListener("gamepadconnected", follow);
  window.addEventListener("gamepaddisconnected", follow);
  document.addEventListener("visibilitychange", follow);
  follow();
};

// --- speech: what the game says, in the page's live region for a screen reader -------------
// Each line is a paragraph of its own, so that a line said twice is read twice; the last few
// stay.
ER.say = function (line) {
  var said = document.getElementById("said");
  if (!said) return;
  var p = document.createElement("p");
  p.textContent = line;
  said.appendChild(p);
  while (said.childNodes.length > 8) said.removeChild(said.firstChild);
};
ER.online = function () { return navigator.onLine ? 1 : 0; };
// The same rule as the page's prompt to turn the phone (index.html).
ER.upright = matchMedia("(orientation: portrait) and (pointer: coarse)");
ER.playable = function () { return document.visibilityState === "visible" && !ER.upright.matches ? 1 : 0; };

// --- the page's turns: asked for by the game (web_app.cpp) -------------------------------
// how 1: the first animation frame after ms (something moves: the game's next frame is due
// then); 0: a turn after ms, on a timer (a change settling, the next task); -1: nothing
// until an event asks again. The frames asked for are counted, so that a test can see the
// page rest.
ER.wait = { frame: 0, timer: 0 };
ER.framesAsked = 0;
ER.turns = 0;  // turns taken when asked for, counted for the measuring script
ER.schedule = function (how, ms) {
  var w = ER.wait;
  function turn() { w.frame = w.timer = 0; ER.turns++; Module._er_turn(); }
  function frame() { w.timer = 0; ER.framesAsked++; w.frame = requestAnimationFrame(turn); }
  if (how === 1 && w.frame) return;  // on its way
  if (how === 0 && w.frame && ms <= 17) return;  // the frame asked for comes as soon
  if (w.frame) { cancelAnimationFrame(w.frame); w.frame = 0; }
  if (w.timer) { clearTimeout(w.timer); w.timer = 0; }
  if (how === 1 && ms <= 0) frame();
  else if (how >= 0) w.timer = setTimeout(how === 1 ? frame : turn, ms);
};

// --- languages: the catalogues the page fetched, where the game reads them (/lang) ---------
ER.putLanguages = function (list) {
  try { FS.mkdirTree("/lang"); } catch (e) {}
  FS.writeFile("/lang/languages.json", JSON.stringify({ format: 1, languages: list }));
};
ER.putLanguage = function (code, text) {
  try { FS.mkdirTree("/lang"); } catch (e) {}
  FS.writeFile("/lang/" + code + ".json", text);
};

// --- stores: each file of the store folder is one localStorage entry -----------------------
ER.storePrefix = "escape-room/stores/";
ER.loadStores = function (dir) {
  try { FS.mkdirTree(dir); } catch (e) {}
  var names = [];
  try {
    for (var i = 0; i < localStorage.length; ++i) {
      var k = localStorage.key(i);
      if (k && k.indexOf(ER.storePrefix) === 0) names.push(k.substring(ER.storePrefix.length));
    }
  } catch (e) {
    console.error("escape-room: the browser's storage cannot be read (" + e + "); games will not be kept");
    return;
  }
  names.forEach(function (name) {
    // Only plain file names come back into the folder; anything else is not ours.
    if (!/^[A-Za-z0-9_.-]{1,128}$/.test(name) || name[0] === ".") return;
    FS.writeFile(dir + "/" + name, localStorage.getItem(ER.storePrefix + name));
  });
};
ER.storePut = function (name, text) {
  try {
    localStorage.setItem(ER.storePrefix + name, text);
    return 1;
  } catch (e) {
    console.error("escape-room: cannot keep " + name + " in the browser's storage: " + e);
    return 0;
  }
};
ER.storeRemove = function (name) {
  try { localStorage.removeItem(ER.storePrefix + name); } catch (e) {}
};

// --- sound: Web Audio, which a browser lets play only after a tap -------------------------
// A running audio context works on in silence (its own thread, every few milliseconds): it is
// put to rest once nothing has played for a second, and while the page is hidden, and woken
// to play (a context once unlocked by a tap may be resumed without one).
ER.buffers = {};
ER.playing = [];
ER.unlockAudio = function () {
  var AC = window.AudioContext || window.webkitAudioContext;
  if (!AC || ER.audioUnlocked) return;
  if (!ER.audio) ER.audio = new AC();
  ER.audio.resume();
  ER.audioUnlocked = true;
  ER.restAudio(1000);
};
ER.restAudio = function (ms) {
  clearTimeout(ER.audioRest);
  ER.audioRest = setTimeout(function () {
    var waiting = false;
    for (var k in ER.buffers) if (ER.buffers[k].pending && ER.buffers[k].pending.length) waiting = true;
    if (ER.audio && !ER.playing.length && !waiting) ER.audio.suspend();
  }, ms);
};
ER.play = function (name) {
  if (!ER.audio || !ER.audioUnlocked || document.visibilityState !== "visible") return 0;
  clearTimeout(ER.audioRest);
  if (ER.audio.state !== "running") ER.audio.resume();
  var entry = ER.buffers[name];
  if (!entry) {
    var bytes;
    try { bytes = FS.readFile("/assets/sounds/" + name + ".wav"); } catch (e) {
      console.error("escape-room: no sound /assets/sounds/" + name + ".wav");
      ER.buffers[name] = { failed: true };
      return 0;
    }
    entry = ER.buffers[name] = { pending: [] };
    ER.audio.decodeAudioData(bytes.slice().buffer).then(function (buf) {
      entry.buffer = buf;
      entry.pending.forEach(function (f) { f(); });
      entry.pending = [];
    }, function (e) {
      entry.failed = true;
      console.error("escape-room: sound " + name + ": " + e);
    });
  }
  if (entry.failed) return 0;
  var channel = (ER.nextChannel = (ER.nextChannel || 0) % 1000000 + 1);
  var start = function () {
    var src = ER.audio.createBufferSource();
    src.buffer = entry.buffer;
    src.connect(ER.audio.destination);
    src.onended = function () {
      ER.playing = ER.playing.filter(function (s) { return s !== src; });
      if (!ER.playing.length) ER.restAudio(1000);
    };
    ER.playing.push(src);
    src.start();
  };
  if (entry.buffer) start(); else entry.pending.push(start);
  return channel;
};
ER.stopAll = function () {
  ER.playing.forEach(function (s) { try { s.stop(); } catch (e) {} });
  ER.playing = [];
  for (var k in ER.buffers) if (ER.buffers[k].pending) ER.buffers[k].pending = [];
  if (ER.audio) ER.restAudio(document.visibilityState === "visible" ? 1000 : 0);
};

// --- the rest of the device ----------------------------------------------------------------
ER.open = function (url) { window.open(url, "_blank", "noopener"); };
ER.keepAwake = function (on) {
  if (!navigator.wakeLock) return;
  if (on && !ER.wakeLock && document.visibilityState === "visible")
    navigator.wakeLock.request("screen").then(function (l) { ER.wakeLock = l; l.addEventListener("release", function () { ER.wakeLock = null; }); }, function () {});
  else if (!on && ER.wakeLock) ER.wakeLock.release();
};
// The game quit (the exit dialog's Yes): a page cannot close itself, so it says so.
ER.quit = function () {
  ER.quitting = true;
  if (ER.onQuit) ER.onQuit();
};
