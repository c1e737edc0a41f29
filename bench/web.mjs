// The page's figures, as bench/web.sh prints them: each the median of RUNS runs in headless
// Chromium, next to a static WebGL page measured in the same run (the floor: what any page
// with a canvas costs in this browser on this machine).
//
//   node bench/web.mjs [RUNS] [memory]   (bench/web.sh builds the page and installs what it
//                                         needs; "memory": only the rows of memory after five boards)
//
// Served from this machine by a small server of its own that sends what a host sends
// (packaging/web/shadow-match.conf): the build's Brotli copy of a file to a browser that takes
// it, else its gzip copy, else gzip made on the fly. The slow networks are Chromium's own
// throttling: 10 Mbit/s down with 40 ms latency, and slow 4G (1.6 Mbit/s down, 750 kbit/s up,
// 150 ms). The throttled runs keep the service worker out: DevTools throttles a page, not the
// worker beside it, whose copies would come unthrottled alongside.
import { execFileSync } from "node:child_process";
import { existsSync, readdirSync, readFileSync, statSync } from "node:fs";
import http from "node:http";
import path from "node:path";
import { fileURLToPath } from "node:url";
import zlib from "node:zlib";
import { createRequire } from "node:module";
import { longestPageTask } from "./trace.mjs";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..");
// The browser test's own copy (tests/web/run.sh installs it).
const { chromium } = createRequire(path.join(root, "tests/web/package.json"))("playwright-core");
const RUNS = Number(process.argv[2] || process.env.RUNS || 3);
const MEMORY_ONLY = process.argv[3] === "memory";
// The site a host would serve (build/web/site), else the build folder itself.
const webDir = process.env.SM_WEB_DIR || (existsSync(path.join(root, "build/web/site/index.html"))
  ? path.join(root, "build/web/site") : path.join(root, "build/web"));
const browserPath = process.env.CHROMIUM || "/usr/bin/chromium";
const pageName = readdirSync(webDir).includes("index.html") ? "index.html" : "shadow-match.html";

const types = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm",
  ".json": "application/json", ".data": "application/octet-stream", ".png": "image/png",
  ".webmanifest": "application/manifest+json", ".svg": "image/svg+xml", ".ico": "image/x-icon" };
const FLOOR = `<!doctype html><html><body style="margin:0"><canvas id="c"
style="width:100vw;height:100vh;display:block"></canvas><script>
var c = document.getElementById("c"); c.width = innerWidth; c.height = innerHeight;
var gl = c.getContext("webgl"); gl.clearColor(0.56, 0.79, 0.91, 1); gl.clear(gl.COLOR_BUFFER_BIT);
requestAnimationFrame(function() { window.floorShown = performance.now(); });
// The floor of a drag: a full-screen clear on every animation frame, for two seconds.
window.floorFrames = function() {
  return new Promise(function(done) {
    var frames = [], t0 = performance.now();
    var tick = function(t) {
      frames.push(t);
      gl.clearColor(Math.random(), 0.79, 0.91, 1); gl.clear(gl.COLOR_BUFFER_BIT);
      if (t - t0 < 2000) requestAnimationFrame(tick); else done(frames);
    };
    requestAnimationFrame(tick);
  });
};
</script></body></html>`;

// ------------------------------------------------------------------ the server
const packed = new Map();  // file -> {gz, br}: the site's own copies, or gzip made here
let requests = [];  // {path, plain, sent, gz}
function copies(full, body) {
  if (!packed.has(full)) {
    const own = (ext) => (existsSync(full + ext) ? readFileSync(full + ext) : null);
    packed.set(full, { gz: own(".gz") || zlib.gzipSync(body, { level: 6 }), br: own(".br") });
  }
  return packed.get(full);
}
const server = http.createServer((req, res) => {
  const url = new URL(req.url, "http://x");
  let file = decodeURIComponent(url.pathname);
  if (file === "/__floor.html") {
    res.writeHead(200, { "Content-Type": "text/html", "Cache-Control": "no-store" });
    return res.end(FLOOR);
  }
  if (file.endsWith("/")) file += pageName;
  const full = path.join(webDir, path.normalize(file));
  if (!full.startsWith(webDir) || !existsSync(full) || !statSync(full).isFile()) {
    res.writeHead(404);
    return res.end();
  }
  let body = readFileSync(full);
  const plain = body.length;
  const headers = { "Content-Type": types[path.extname(full)] || "application/octet-stream",
    "Cache-Control": "no-store" };
  const accepts = req.headers["accept-encoding"] || "";
  const { gz, br } = copies(full, body);
  if (br && /\bbr\b/.test(accepts)) {
    body = br;
    headers["Content-Encoding"] = "br";
  } else if (/\bgzip\b/.test(accepts)) {
    body = gz;
    headers["Content-Encoding"] = "gzip";
  }
  headers["Content-Length"] = body.length;
  requests.push({ path: file, plain, sent: body.length, gz: gz.length, encoding: headers["Content-Encoding"] || "", at: Date.now() });
  res.writeHead(200, headers);
  res.end(body);
});
await new Promise((r) => server.listen(0, "127.0.0.1", r));
const base = `http://127.0.0.1:${server.address().port}/`;

// ------------------------------------------------------------------ the browser's CPU
const HZ = Number(execFileSync("getconf", ["CLK_TCK"]).toString()) || 100;
function descendants(pid) {
  const parents = new Map();
  for (const d of readdirSync("/proc")) {
    if (!/^\d+$/.test(d)) continue;
    try {
      const stat = readFileSync(`/proc/${d}/stat`, "utf8");
      parents.set(Number(d), Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]));
    } catch { /* gone meanwhile */ }
  }
  const all = new Set([pid]);
  for (let grew = true; grew;) {
    grew = false;
    for (const [p, pp] of parents) if (!all.has(p) && all.has(pp)) all.add(p), grew = true;
  }
  return [...all];
}
function ticks(pids) {
  let sum = 0;
  for (const p of pids) {
    try {
      const stat = readFileSync(`/proc/${p}/stat`, "utf8");
      const f = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      sum += Number(f[11]) + Number(f[12]);  // utime, stime
    } catch { /* ended */ }
  }
  return sum;
}
// Per cent of one core, every process of the browser summed, over `seconds`.
async function cpu(_, seconds) {
  const browserPid = process.pid;  // the browser's processes are this script's descendants
  const before = new Map(descendants(browserPid).map((p) => [p, ticks([p])]));
  const t0 = process.hrtime.bigint();
  await new Promise((r) => setTimeout(r, seconds * 1000));
  const wall = Number(process.hrtime.bigint() - t0) / 1e9;
  let used = 0;
  for (const p of descendants(browserPid)) used += ticks([p]) - (before.get(p) || 0);
  return (100 * used / HZ) / wall;
}
// The page's own renderer: the largest but the browser's own (even headless, Chromium keeps a
// renderer of its top-level UI, some 158 MB, larger than a static page's own).
function pageRenderer() {
  let most = 0, pid = 0;
  for (const p of descendants(process.pid)) {
    try {
      const cmdline = readFileSync(`/proc/${p}/cmdline`, "utf8");
      if (!cmdline.includes("--type=renderer") || cmdline.includes("--top-chrome-webui")) continue;
      const kb = Number(/VmRSS:\s+(\d+)/.exec(readFileSync(`/proc/${p}/status`, "utf8"))[1]);
      if (kb > most) most = kb, pid = p;
    } catch { /* ended */ }
  }
  return { pid, rss: most / 1024 };
}
const rendererRss = () => pageRenderer().rss;
// Where the page's renderer keeps its memory, in MB: Chromium's own files mapped (its code), the
// rest by Chromium's own accounts (a memory dump of its tracing), the wasm heap by the page.
const PARTS = {
  files: "Chromium's own files (code and data)",
  arrays: "JS array buffers (the files kept, decoded sounds)",
  blink: "Blink's buffers",
  malloc: "malloc",
  shared: "shared with the GPU process (uploads)",
};
async function whereItIs(browser, page) {
  const { pid } = pageRenderer();
  const out = {};
  let files = 0, file = false;
  for (const line of readFileSync(`/proc/${pid}/smaps`, "utf8").split("\n")) {
    const m = /^[0-9a-f]+-[0-9a-f]+ \S+ \S+ \S+ \S+\s*(.*)$/.exec(line);
    if (m) { file = m[1].startsWith("/") && !m[1].startsWith("/memfd:"); continue; }
    const r = /^Rss:\s+(\d+) kB/.exec(line);
    if (r && file) files += Number(r[1]);
  }
  out.files = files / 1024;
  const cdp = await browser.newBrowserCDPSession();
  const events = [];
  cdp.on("Tracing.dataCollected", (e) => events.push(...e.value));
  const done = new Promise((r) => cdp.once("Tracing.tracingComplete", r));
  await cdp.send("Tracing.start", { transferMode: "ReportEvents", traceConfig: {
    includedCategories: ["disabled-by-default-memory-infra"], memoryDumpConfig: { triggers: [] } } });
  await cdp.send("Tracing.requestMemoryDump", { deterministic: true, levelOfDetail: "detailed" });
  await cdp.send("Tracing.end");
  await done;
  await cdp.detach();
  const dump = events.find((e) => e.ph === "v" && e.pid === pid && e.args?.dumps?.allocators);
  const mb = (name) => {
    const size = dump?.args.dumps.allocators[name]?.attrs?.size;
    return size ? parseInt(size.value, 16) / 1048576 : 0;
  };
  out.arrays = mb("partition_alloc/partitions/array_buffer");
  out.blink = mb("partition_alloc/partitions/buffer");
  out.malloc = mb("malloc");
  out.shared = mb("shared_memory");
  return out;
}

// ------------------------------------------------------------------ the game in the page
// The page calls window.smFrame(drawn, scene, rest) after every frame it runs.
const RECORDER = () => {
  window.sm = { first: 0, shown: {}, frames: [], work: [], drawn: 0, count: 0 };
  window.smFrame = (drawn, scene, rest, work) => {
    const now = performance.now();
    sm.count++;
    if (drawn > sm.drawn) {
      if (!sm.first) sm.first = now;
      if (!(scene in sm.shown)) {
        sm.shown[scene] = now;
        if (scene === 1) performance.mark("sm-menu");  // for the trace
      }
      sm.drawn = drawn;
    }
    if (sm.recording) sm.frames.push(now), sm.work.push(work);
  };
};
async function dump(page) {
  const text = await page.evaluate(() => typeof Module !== "undefined" && Module.calledRun &&
    Module._sm_scene_dump ? Module.UTF8ToString(Module._sm_scene_dump()) : "");
  return text ? JSON.parse(text) : null;
}
const find = (s, p) => s && s.objects.find((o) => o.active && o.path === p);
async function waitFor(page, what, test, timeout = 60000) {
  const end = Date.now() + timeout;
  for (;;) {
    const s = await dump(page).catch(() => null);
    const found = s && test(s);
    if (found) return found;
    if (Date.now() > end) throw new Error("timed out waiting for " + what);
    await page.waitForTimeout(50);
  }
}
async function centre(page, rect) {
  const box = await page.locator("#canvas").boundingBox();
  const [w, h] = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
  return { x: box.x + (rect[0] + rect[2] / 2) * box.width / w,
    y: box.y + (rect[1] + rect[3] / 2) * box.height / h };
}
async function press(page, objectPath) {
  const o = await waitFor(page, objectPath, (s) => find(s, objectPath), 20000);
  const at = await centre(page, o.screen);
  const size = page.viewportSize();
  if (at.x < 0 || at.y < 0 || at.x > size.width || at.y > size.height)
    throw new Error(objectPath + " is off the screen");
  await page.mouse.click(at.x, at.y);
}
const card = (i) => `Canvas/PackScroller/Content/PackButton${i}`;
const items = (s) => s.objects.filter((o) => o.active && /^Canvas\/Items\/Item\d+$/.test(o.path));
const onBoard = (s) => s.scene === 2 && items(s).length > 0;
const onMenu = (s) => s.scene === 1 && find(s, card(0));
const settle = (ms) => new Promise((r) => setTimeout(r, ms));
async function networkIdle(ms = 2000, most = 60000) {
  const end = Date.now() + most;
  for (let seen = -1; Date.now() < end; await settle(ms)) {
    if (requests.length === seen) return;
    seen = requests.length;
  }
}
// Bytes of each file once (a service worker may fetch what the page fetched).
const sum = (list, key) => [...new Map(list.map((r) => [r.path, r])).values()]
  .reduce((a, r) => a + r[key], 0);
const p95 = (frames) => {
  const gaps = frames.slice(1).map((f, i) => f - frames[i]).sort((a, b) => a - b);
  return gaps[Math.floor(0.95 * (gaps.length - 1))];
};
// A tab hidden, as when a phone shows another app. Headless Chromium cannot hide a tab (every
// page is a window of its own that stays "visible", minimised or not), so the page is told
// so the way the browser would tell it; a really hidden tab also stops animation frames,
// which the game does not ask for on a still menu anyway.
async function setHidden(page, hidden) {
  await page.evaluate((h) => {
    Object.defineProperty(document, "hidden", { configurable: true, get: () => h });
    Object.defineProperty(document, "visibilityState", { configurable: true,
      get: () => (h ? "hidden" : "visible") });
    document.dispatchEvent(new Event("visibilitychange"));
  }, hidden);
}

// Five boards, one after another, each from the menu (a card of its first view, the next one
// each time; upright, the one card it shows, the next pack turned to with the arrow), then the
// menu again.
async function fiveBoards(page) {
  for (let i = 0; i < 5; ++i) {
    await waitFor(page, "the menu", onMenu);
    const shown = await cardsOnScreen(page, await dump(page));
    if (shown.length > 1) {
      await press(page, shown[(i + 1) % shown.length]);
    } else {
      for (let turn = 0; turn < i; ++turn) {
        await press(page, "Canvas/RightArrow");
        await settle(700);
      }
      await press(page, (await cardsOnScreen(page, await dump(page)))[0]);
    }
    await waitFor(page, "board " + (i + 1), onBoard);
    await settle(500);
    await press(page, "Canvas/HomeButton");
  }
  await waitFor(page, "the menu", onMenu);
  await settle(2000);
}
async function cardsOnScreen(page, s) {
  const [w] = await page.evaluate(() => [Module.canvas.width]);
  return s.objects.filter((o) => o.active && /\/PackButton\d+$/.test(o.path) &&
    o.screen[0] >= 0 && o.screen[0] + o.screen[2] <= w).map((o) => o.path);
}

const TEN_MBIT = { latency: 40, downloadThroughput: 10e6 / 8, uploadThroughput: 10e6 / 8 };
const SLOW_4G = { latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 750e3 / 8 };
const DEVICES = {
  tablet: { viewport: { width: 1024, height: 768 }, hasTouch: true },
  phone: { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
};
// A fresh page on a throttled network, up to its menu: {ctx, page, first, menu}.
async function throttled(browser, viewport, network) {
  const ctx = await browser.newContext({ viewport, serviceWorkers: "block" });
  const page = await ctx.newPage();
  await page.addInitScript(RECORDER);
  const cdp = await ctx.newCDPSession(page);
  await cdp.send("Network.enable");
  await cdp.send("Network.setCacheDisabled", { cacheDisabled: true });
  await cdp.send("Network.emulateNetworkConditions", { offline: false, ...network });
  await page.goto(base + pageName);
  await waitFor(page, "the menu (slow network)", onMenu, 120000);
  const t = await page.evaluate(() => ({ first: sm.first, menu: sm.shown[1] }));
  return { ctx, page, ...t };
}
// Milliseconds of the longest task on the page's main thread from navigation to the menu.
async function longestTask(browser, viewport) {
  const ctx = await browser.newContext({ viewport });
  const page = await ctx.newPage();
  await page.addInitScript(RECORDER);
  await browser.startTracing(page, { categories: ["toplevel", "devtools.timeline",
    "disabled-by-default-devtools.timeline", "blink.user_timing", "rail"] });
  await page.goto(base + pageName);
  await waitFor(page, "the menu (traced)", onMenu);
  await settle(500);
  const trace = JSON.parse((await browser.stopTracing()).toString());
  await ctx.close();
  return longestPageTask(trace.traceEvents || trace, base + pageName, "sm-menu");
}

// Memory after five boards on a tablet and a phone held upright.
async function memoryAfterFiveBoards(browser, browserPid) {
  const out = {};
  for (const [name, device] of Object.entries(DEVICES)) {
    const ctx = await browser.newContext(device);
    const page = await ctx.newPage();
    await page.addInitScript(RECORDER);
    await page.goto(base + pageName);
    await waitFor(page, "the menu (" + name + ")", onMenu);
    await fiveBoards(page);
    out[name + "Rss"] = rendererRss(browserPid);
    out[name + "Heap"] = await page.evaluate(() => Module.HEAP8.byteLength / 1048576);
    for (const [part, mb] of Object.entries(await whereItIs(browser, page))) out[name + part] = mb;
    await ctx.close();
  }
  return out;
}

async function oneRun(browser, browserPid) {
  const out = {};
  const viewport = { width: 1280, height: 800 };

  // The floor: a static WebGL page, same browser, same viewport.
  if (!MEMORY_ONLY) {
    const ctx = await browser.newContext({ viewport });
    const page = await ctx.newPage();
    await page.goto(base + "__floor.html");
    await page.waitForFunction(() => window.floorShown);
    out.floorFirst = await page.evaluate(() => window.floorShown);
    await settle(2000);
    out.floorCpu = await cpu(browserPid, 20);
    out.floorDragP95 = p95(await page.evaluate(() => window.floorFrames()));
    await ctx.close();
  }
  for (const [name, device] of Object.entries(DEVICES)) {
    const ctx = await browser.newContext(device);
    const page = await ctx.newPage();
    await page.goto(base + "__floor.html");
    await page.waitForFunction(() => window.floorShown);
    await settle(2000);
    out[name + "FloorRss"] = rendererRss(browserPid);
    for (const [part, mb] of Object.entries(await whereItIs(browser, page))) out[name + "Floor" + part] = mb;
    await ctx.close();
  }

  if (MEMORY_ONLY) return Object.assign(out, await memoryAfterFiveBoards(browser, browserPid));

  // Slow 4G: first frame and menu, the page alone.
  {
    const t = await throttled(browser, viewport, SLOW_4G);
    out.s4gFirst = t.first;
    out.s4gMenu = t.menu;
    await t.ctx.close();
  }

  // The longest task of the page's main thread from navigation to the menu, in Chromium's own
  // trace, on loopback with no CPU slowdown.
  out.longTask = await longestTask(browser, viewport);

  Object.assign(out, await memoryAfterFiveBoards(browser, browserPid));

  // At 10 Mbit/s with 40 ms latency: first frame, menu, then the third pack's card at once
  // (the third in the background queue, so not fetched yet).
  {
    const t = await throttled(browser, viewport, TEN_MBIT);
    const page = t.page, ctx = t.ctx;
    out.slowFirst = t.first;
    out.slowMenu = t.menu;
    const pressedAt = await page.evaluate(() => performance.now());
    await press(page, card(2));
    await waitFor(page, "the third pack's board (slow network)", onBoard, 120000);
    out.slowPack = (await page.evaluate(() => sm.shown[2])) - pressedAt;
    await ctx.close();
  }

  // On loopback: the download, then the resting figures, the hint, a hidden tab, a drag and
  // the memory after five boards.
  const ctx = await browser.newContext({ viewport });
  const page = await ctx.newPage();
  await page.addInitScript(RECORDER);
  requests = [];
  await page.goto(base + pageName);
  await waitFor(page, "the menu", onMenu);
  const t = await page.evaluate(() => ({ first: sm.first, menu: sm.shown[1] }));
  out.first = t.first;
  out.menu = t.menu;
  await networkIdle();
  // The first download: everything but the packs fetched behind the menu.
  const firstDownload = requests.filter((r) => !/(^|\/)packs\//.test(r.path));
  out.firstPlain = sum(firstDownload, "plain");
  out.firstSent = sum(firstDownload, "sent");
  out.firstGz = sum(firstDownload, "gz");
  out.encodings = [...new Set(firstDownload.map((r) => r.encoding || "none"))].join("+");
  out.wholePlain = sum(requests, "plain");
  out.wholeSent = sum(requests, "sent");

  // Sound starts with the first gesture: a key no part of the menu answers.
  await page.keyboard.press("a");
  await settle(3000);
  out.audio = await page.evaluate(() => (Module.smAudio && Module.smAudio.ctx &&
    Module.smAudio.ctx.state) || (Module.SDL2 && Module.SDL2.audioContext &&
    Module.SDL2.audioContext.state) || "none");
  out.menuCpu = await cpu(browserPid, 20);

  // The tab hidden, the music playing when it hid: measured once the browser has let go of
  // the audio output (it takes some ten seconds after the page closes its audio).
  await setHidden(page, true);
  await settle(15000);
  const framesBefore = await page.evaluate(() => sm.count);
  out.hidden = await page.evaluate(() => document.visibilityState + ", sound " +
    (Module.smAudio && Module.smAudio.ctx ? Module.smAudio.ctx.state : "closed"));
  out.hiddenCpu = await cpu(browserPid, 20);
  out.hiddenFrames = (await page.evaluate(() => sm.count)) - framesBefore;
  await setHidden(page, false);
  await settle(1000);

  // The hint on a board (it comes after five seconds without a touch); the card's pack is
  // here by now, so the time to its board is the game's own.
  const before = await page.evaluate(() => { delete sm.shown[2]; return performance.now(); });
  await press(page, card(0));
  await waitFor(page, "the board", onBoard);
  out.packHere = (await page.evaluate(() => sm.shown[2])) - before;
  await settle(6500);
  out.hintCpu = await cpu(browserPid, 10);

  // A drag: a picture held and moved about for two seconds, a move every 8 ms.
  {
    const s = await dump(page);
    const item = items(s)[0];
    const from = await centre(page, item.screen);
    await page.mouse.move(from.x, from.y);
    await page.mouse.down();
    await page.evaluate(() => { sm.frames = []; sm.recording = true; });
    const t0 = Date.now();
    for (let i = 0; Date.now() - t0 < 2000; ++i) {
      await page.mouse.move(from.x + 150 * Math.sin(i / 20), from.y + 80 * Math.cos(i / 15));
      await settle(8);
    }
    const [frames, work] = await page.evaluate(() => {
      sm.recording = false;
      return [sm.frames, sm.work];
    });
    await page.mouse.up();
    out.dragP95 = p95(frames);
    work.sort((a, b) => a - b);
    out.dragWork = work[Math.floor(0.95 * (work.length - 1))];
  }

  await press(page, "Canvas/HomeButton");
  await waitFor(page, "the menu", onMenu);
  await fiveBoards(page);
  out.rss = rendererRss(browserPid);
  out.heap = await page.evaluate(() => Module.HEAP8.byteLength / 1048576);

  // The menu again, music and sound switched off in the settings.
  await press(page, "Canvas/SettingsButton");
  for (const sw of ["SoundSwitch", "MusicSwitch"]) {
    const o = await waitFor(page, sw, (s) => s.objects.find((x) => x.active && x.path.endsWith("/" + sw)));
    await press(page, o.path);
  }
  const close = (await dump(page)).objects.find((o) => o.active && o.path.endsWith("/Close") &&
    o.path.includes("SettingsPanel"));
  await press(page, close.path);
  await settle(3000);
  out.quietCpu = await cpu(browserPid, 20);

  // A board a minute after it opened, never touched, still without music and sound: the hint
  // has shown its three trips and waits, nothing moves, and the page should cost what a
  // static one does.
  await press(page, card(0));
  await waitFor(page, "the board", onBoard);
  await settle(60000);
  out.untouchedCpu = await cpu(browserPid, 10);
  await ctx.close();
  return out;
}

const median = (xs) => {
  const s = xs.filter((x) => Number.isFinite(x)).sort((a, b) => a - b);
  if (!s.length) return NaN;
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};

const browser = await chromium.launch({
  executablePath: browserPath, headless: true,
  args: ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--no-sandbox",
    "--autoplay-policy=no-user-gesture-required"],
});
const browserPid = process.pid;
{  // The browser's own start (its GPU process, the software GL) is no page's.
  const page = await browser.newPage();
  await page.goto(base + "__floor.html");
  await page.waitForFunction(() => window.floorShown);
  await page.close();
}
const runs = [];
try {
  for (let r = 0; r < RUNS; ++r) {
    process.stderr.write(`run ${r + 1} of ${RUNS}…\n`);
    runs.push(await oneRun(browser, browserPid));
  }
} finally {
  await browser.close();
  server.close();
}

const m = (k) => median(runs.map((r) => r[k]));
const kb = (b) => `${(b / 1024).toFixed(0)} KB`;
const mb = (b) => `${(b / 1048576).toFixed(2)} MB`;
const ms = (x) => `${x.toFixed(0)} ms`;
const pc = (x) => `${x.toFixed(2)} %`;
const x = (a, b) => `${(a / b).toFixed(2)} ×`;
const parts = (device) => Object.entries(PARTS).map(([part, what]) =>
  ["  of it, " + what, `${m(device + part).toFixed(0)} MB`, `${m(device + "Floor" + part).toFixed(0)} MB`, ""]);
const rows = [
  ["first download, plain", mb(m("firstPlain")), "", ""],
  ["first download on the wire (Brotli where taken)", mb(m("firstSent")), "875 B", "≤ 1.30 MB"],
  ["first download, were it all gzip", mb(m("firstGz")), "", ""],
  ["whole game, plain", mb(m("wholePlain")), "", ""],
  ["whole game, on the wire", mb(m("wholeSent")), "", ""],
  ["first frame, loopback", ms(m("first")), ms(m("floorFirst")), ""],
  ["menu ready, loopback", ms(m("menu")), "", "≤ 800 ms"],
  ["first frame, 10 Mbit/s + 40 ms", ms(m("slowFirst")), "", "≤ 1500 ms"],
  ["menu ready, 10 Mbit/s + 40 ms", ms(m("slowMenu")), "", "≤ 1600 ms"],
  ["first frame, slow 4G (1.6 Mbit/s, 150 ms)", ms(m("s4gFirst")), "", ""],
  ["menu ready, slow 4G (1.6 Mbit/s, 150 ms)", ms(m("s4gMenu")), "", "≤ 7500 ms"],
  ["longest main-thread task, navigation to menu", ms(m("longTask")), "", "≤ 100 ms"],
  ["a pack not fetched yet: card to board, 10 Mbit/s", ms(m("slowPack")), "", "≤ 1500 ms"],
  ["a pack fetched already: card to board, loopback", ms(m("packHere")), "", ""],
  ["CPU, menu at rest, music on (20 s)", pc(m("menuCpu")), pc(m("floorCpu")), "≤ 2 %"],
  ["CPU, menu at rest, music and sound off (20 s)", pc(m("quietCpu")), pc(m("floorCpu")), "≤ 1 %"],
  ["CPU, a board untouched for 60 s, music and sound off (10 s)", pc(m("untouchedCpu")),
    pc(m("floorCpu")), "≤ 1.2× floor"],
  ["CPU, the hint on a board (10 s)", pc(m("hintCpu")), pc(m("floorCpu")), ""],
  ["CPU, tab hidden on the menu (20 s)", pc(m("hiddenCpu")), pc(m("floorCpu")), "≤ 0.2 %"],
  ["  frames the game ran meanwhile", `${m("hiddenFrames")}`, "", "0"],
  ["page memory after five boards: renderer RSS", `${m("rss").toFixed(0)} MB`, "", ""],
  ["page memory after five boards: wasm heap", `${m("heap").toFixed(0)} MB`, "", ""],
  ["renderer RSS after five boards, tablet 1024×768", `${m("tabletRss").toFixed(0)} MB`,
    `${m("tabletFloorRss").toFixed(0)} MB`, ""],
  ["  × the floor", x(m("tabletRss"), m("tabletFloorRss")), "", "≤ 1.40 ×"],
  ["  its wasm heap", `${m("tabletHeap").toFixed(0)} MB`, "", ""],
  ...parts("tablet"),
  ["renderer RSS after five boards, phone 390×844 ×3", `${m("phoneRss").toFixed(0)} MB`,
    `${m("phoneFloorRss").toFixed(0)} MB`, ""],
  ["  × the floor", x(m("phoneRss"), m("phoneFloorRss")), "", "≤ 1.40 ×"],
  ["  its wasm heap", `${m("phoneHeap").toFixed(0)} MB`, "", ""],
  ...parts("phone"),
  ["frame interval while dragging, p95", `${m("dragP95").toFixed(1)} ms`,
    `${m("floorDragP95").toFixed(1)} ms`, "≤ 17.5 ms"],
  ["  the game's own work in a frame of it, p95", `${m("dragWork").toFixed(1)} ms`, "", ""],
];
console.log(`Shadow Match in headless Chromium (${execFileSync(browserPath, ["--version"]).toString().trim()}), ` +
  `median of ${RUNS} run${RUNS > 1 ? "s" : ""}; floor: a static WebGL page in the same run`);
if (!MEMORY_ONLY) console.log(`(sound on the menu: ${runs.map((r) => r.audio).join(", ")}; the hidden tab: ${runs.map((r) => r.hidden).join(", ")}; ` +
  `the first download sent as ${runs.map((r) => r.encodings).join(", ")})`);
if (MEMORY_ONLY) rows.splice(0, rows.length, ...rows.filter((r) => /after five boards, |× the floor|^  (its|of it)/.test(r[0])));
const w0 = Math.max(...rows.map((r) => r[0].length));
const w1 = Math.max(...rows.map((r) => r[1].length), 6);
const w2 = Math.max(...rows.map((r) => r[2].length), 5);
console.log(`${"".padEnd(w0)}  ${"median".padStart(w1)}  ${"floor".padStart(w2)}  target`);
for (const r of rows) console.log(`${r[0].padEnd(w0)}  ${r[1].padStart(w1)}  ${r[2].padStart(w2)}  ${r[3]}`);
