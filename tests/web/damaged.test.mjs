// A site served with short files, as a half-finished upload, a full disk or a proxy leaves it:
// a whole 200 answer with half the bytes.
//
// A first visit: the first download's wasm served so: the page says what happened in its
// language, with a button; nothing short is kept by its worker; once the server has the whole
// file again, one press of the button plays. A picture pack served so: its card says the server
// could not give it (not that there is no internet), nothing short is kept, and once mended one
// press opens its board.
//
// A visitor back after a new build, the worker holding every file of the build they played:
// the new build's changed files (the first download's data and a pack, under new names) and its
// unchanged wasm (under the name the worker keeps) come short. The same words and the same one
// press once mended; the worker's earlier copy is kept whole and nothing short lands beside it;
// the wasm, short on the server, comes whole from what the browser kept. A reload after that
// brings the new build's worker in, its copy whole, while the server's wasm is still short.
//
//   tests/web/run.sh            (runs this with the others)
//   node damaged.test.mjs [chromium|webkit|firefox]
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { engines } from "./engines.mjs";
import { fail, root, servers } from "./site.mjs";

const webDir = process.env.SM_WEB_DIR || path.join(root, "build/web");
const timeout = Number(process.env.SM_WEB_TIMEOUT_MS || 60000);
const work = fs.mkdtempSync(path.join(os.tmpdir(), "sm-damaged-test-"));
const { freePort, startNginx, startFeed, stage, rebuild } = servers(work);

// The staged folder's file `name` cut to half its bytes (and no compressed copy of it, which
// the server would send instead), or put back as built.
function spoil(dir, name) {
  const file = path.join(dir, name);
  const body = fs.readFileSync(file);
  fs.rmSync(file);
  fs.writeFileSync(file, body.subarray(0, body.length >> 1));
  for (const ext of [".gz", ".br"]) fs.rmSync(file + ext, { force: true });
}
function mend(dir, site, name) {
  for (const ext of ["", ".gz", ".br"]) {
    fs.rmSync(path.join(dir, name + ext), { force: true });
    // Copied: the shipped configuration serves no file through a link.
    if (fs.existsSync(path.join(site, name + ext))) fs.copyFileSync(path.join(site, name + ext), path.join(dir, name + ext));
  }
}

const find = (s, p) => s && s.objects.find((o) => o.path === p && o.active);
async function dump(b) {
  const text = await b.eval(`typeof Module !== "undefined" && Module.calledRun && Module._sm_scene_dump
    ? Module.UTF8ToString(Module._sm_scene_dump()) : ""`).catch(() => "");
  return text ? JSON.parse(text) : null;
}
// `why()`: what was still wrong when the time ran out.
async function until(b, what, test, why = () => "") {
  const end = Date.now() + timeout;
  let last = "";
  for (;;) {
    // (A page on its way to the next asks nothing of it: asked again.)
    const v = await test().catch((e) => { last = " (last: " + e.message + ")"; });
    if (v) return v;
    if (Date.now() > end) fail("timed out waiting for " + what + (why() ? ": " + why() : "") + last);
    await new Promise((r) => setTimeout(r, 150));
  }
}
// The page loaded again, and the new one there.
async function reload(b) {
  await b.eval("window.smEarlier = 1; location.reload()");
  await until(b, "the page to load again", () => b.eval(`typeof smEarlier === "undefined" && document.readyState === "complete"`));
}
const scene = (b, what, test) => until(b, what, async () => { const s = await dump(b); return s && test(s) && s; });
async function tap(b, o) {
  const g = await b.eval(`(() => { const r = Module.canvas.getBoundingClientRect();
    return [r.x, r.y, r.width / Module.canvas.width, r.height / Module.canvas.height]; })()`);
  await b.tap(g[0] + (o.screen[0] + o.screen[2] / 2) * g[2], g[1] + (o.screen[1] + o.screen[3] / 2) * g[3]);
}
// Whether any of the page's caches holds a file of this name.
const kept = (b, name) => b.eval(`(async () => {
  for (const k of await caches.keys())
    if ((await (await caches.open(k)).keys()).some((r) => r.url.endsWith("/${name}"))) return true;
  return false; })()`);

// The page's words when its files came short, and the place of its button.
async function saysShort(b, what) {
  return until(b, what, () => b.eval(`(() => {
    const s = document.getElementById("status"), button = s.querySelector("button");
    if (s.className !== "failed" || !button) return null;
    const r = button.getBoundingClientRect();
    return { said: s.innerText, button: [r.x + r.width / 2, r.y + r.height / 2] }; })()`));
}
const message = (t) => t.objects.some((o) => o.active && o.path.includes("MessageWindow") && o.text);
// The short pack on `card`: the menu says the server could not give it, not that there is no
// internet; nothing of it is kept; mended, one more press opens its board.
async function shortPack(b, s, card, name, mendIt) {
  await tap(b, find(s, card));
  s = await scene(b, "the menu to say the pack could not come", message);
  if (s.scene !== 1) fail("a short pack opened a board");
  const packSays = s.objects.find((o) => o.active && o.path.includes("MessageWindow") && o.text).text;
  if (!/Server|serveur|сервер/i.test(packSays) || /Internet/i.test(packSays)) fail("for a short pack the menu says: " + packSays);
  if (await kept(b, name)) fail("the short pack was kept");
  console.log(`a short pack: the menu says "${packSays}", and nothing short is kept`);
  mendIt();
  await tap(b, s.objects.find((o) => o.active && o.path.includes("MessageWindow") && o.path.endsWith("/Close")));
  s = await scene(b, "the message to close", (t) => !message(t));
  await tap(b, find(s, card));
  await scene(b, "the pack's board", (t) => t.scene === 2 && t.objects.some((o) => o.active && (o.picture || "").includes("ItemsSea")));
  console.log("the pack mended, one press: its board");
}
const seaCard = "Canvas/PackScroller/Content/PackButton2";
const menu = (t) => t.scene === 1 && !find(t, "GDPRWnd") && find(t, seaCard);

// A first visit to a site whose wasm and Sea pack come short.
async function firstVisit(engine, site, feed) {
  const staged = stage(site, "damaged", feed.url);
  const dir = path.join(work, "damaged");
  const wasm = staged.files.find((f) => f.endsWith(".wasm"));
  const sea = staged.files.find((f) => /^packs\/Sea\.[0-9a-f]{12}\.data$/.test(f));
  if (!wasm || !sea) fail("the site has no wasm or no Sea pack");
  spoil(dir, wasm);
  spoil(dir, sea);
  const port = await freePort();
  const nginx = await startNginx(port, path.join(work, "www"));
  const b = await engine.open(`http://127.0.0.1:${port}/`, { width: 1024, height: 768, locale: "de-DE" });
  try {
    // The page says it, in German, with its button.
    const { said, button } = await saysShort(b, "the page to say its files came short");
    if (!/unvollständig/.test(said) || !/Erneut versuchen/.test(said)) fail("the page says: " + said);
    console.log(`a short wasm: the page says "${said.replace(/\s+/g, " ")}"`);
    await new Promise((r) => setTimeout(r, 1500));  // the worker's install has tried it too
    if (await kept(b, wasm)) fail("the short wasm was kept");
    mend(dir, site, wasm);
    await b.tap(button[0], button[1]);
    const s = await scene(b, "the consent window after one press", (t) => find(t, "GDPRWnd/Card/No"));
    console.log("the server mended, one press of the button: the game starts");
    await tap(b, find(s, "GDPRWnd/Card/No"));
    await shortPack(b, await scene(b, "the menu", menu), seaCard, sea, () => mend(dir, site, sea));
    if (b.violations.length) fail("the page broke its Content-Security-Policy: " + b.violations.join("; "));
  } finally {
    await b.close();
    await nginx.stop();
  }
}

// Every file each of the page's caches holds, by path, with its length.
const cached = (b) => b.eval(`(async () => {
  const all = {};
  for (const k of await caches.keys()) {
    const c = await caches.open(k);
    all[k] = {};
    for (const r of await c.keys()) all[k][new URL(r.url).pathname.slice(1)] = (await (await c.match(r)).arrayBuffer()).byteLength;
  }
  return all; })()`);
// What is wrong with `cache`: a file of `files` it lacks, or holds at another length than
// `whole(file)` says ("" when nothing).
function holdsWhole(caches, cache, files, whole) {
  const held = caches && caches[cache];
  if (!held) return `no cache ${cache}, only ${Object.keys(caches || {}).join(", ")}`;
  const wrong = files.filter((f) => f !== "sw.js" && f !== "favicon.ico").filter((f) => held[f] !== whole(f));
  return wrong.length ? `${cache} lacks or holds short ${wrong.map((f) => `${f} (${held[f]})`).join(", ")}` : "";
}
const size = (dir) => (f) => fs.statSync(path.join(dir, f)).size;

// A visitor who played the site before, back after a new build whose files come short.
async function backAfterNewBuild(engine, site, feed) {
  const before = stage(site, "before", feed.url);
  const beforeDir = path.join(work, "before");
  const port = await freePort();
  let nginx = await startNginx(port, path.join(work, "www"));
  const b = await engine.open(`http://127.0.0.1:${port}/`, { width: 1024, height: 768, locale: "fr-FR" });
  try {
    await tap(b, find(await scene(b, "the consent window", (t) => find(t, "GDPRWnd/Card/No")), "GDPRWnd/Card/No"));
    await scene(b, "the menu", menu);
    let all;
    const earlier = () => holdsWhole(all, "shadow-match-" + before.build, before.files, size(beforeDir));
    await until(b, "the worker to keep every file of the site", async () => !earlier(all = await cached(b)), earlier);
    await until(b, "the preferences to be saved", () => b.eval("Module._sm_persisted() === 1"));
    console.log("a first visit: the worker keeps every file of the site");

    // The new build: the menu's background and a Sea background changed, so the first
    // download's data and the Sea pack have new names; the wasm keeps its name. Put in place
    // half uploaded: those three short.
    const after = rebuild(feed.url, "after", ["Textures/UI/MenuBackground.jpg", "Textures/Backgrounds/BackgroundSea/Background1.jpg"]);
    const afterDir = path.join(work, "after");
    const [data, sea] = after.changed;
    const wasm = after.site.files.find((f) => f.endsWith(".wasm"));
    if (!data.endsWith(".data") || !sea.startsWith("packs/Sea.") || !before.files.includes(wasm))
      fail(`the new build changed ${after.changed.join(", ")} and its wasm is ${wasm}`);
    for (const f of [data, sea, wasm]) spoil(afterDir, f);
    const afterBuilt = path.join(work, "after-build/site");
    const mendIt = (f) => mend(afterDir, afterBuilt, f);
    await nginx.stop();
    nginx = await startNginx(port, path.join(work, "www"));
    await reload(b);
    const { said, button } = await saysShort(b, "the new build's page to say its files came short");
    if (!/incomplets/.test(said) || !/Réessayer/.test(said)) fail("the page says: " + said);
    console.log(`the new build, its data short: the page says "${said.replace(/\s+/g, " ")}"`);
    // The new build's worker tried to install and gave up: the earlier copy is whole, and no
    // cache holds anything short.
    await until(b, "the new build's worker to give up", () => b.eval(`(async () => {
      const r = await navigator.serviceWorker.getRegistration();
      return (await caches.has("shadow-match-${after.site.build}")) && r && !r.installing && !r.waiting; })()`));
    all = await cached(b);
    if (earlier()) fail("after the short new build " + earlier());
    for (const [cache, held] of Object.entries(all))
      for (const f of [data, sea]) if (f in held) fail(`${cache} keeps the new build's short ${f} (${held[f]} bytes)`);
    for (const [cache, held] of Object.entries(all))
      if (wasm in held && held[wasm] !== fs.statSync(path.join(beforeDir, wasm)).size)
        fail(`${cache} keeps the short wasm (${held[wasm]} bytes)`);
    console.log("the earlier copy is whole, and nothing short is kept beside it");

    // The data mended (the wasm not): one press plays, the wasm whole from what the browser kept.
    mendIt(data);
    await b.tap(button[0], button[1]);
    const s = await scene(b, "the new build's menu after one press", menu);
    const build = await b.eval("smBuild");
    if (build !== after.site.build) fail(`the page plays build ${build}, not the new ${after.site.build}`);
    console.log("the data mended, one press: the new build plays, though the server's wasm is still short");
    await shortPack(b, s, seaCard, sea, () => mendIt(sea));

    // Not stuck: the next visit brings the new build's worker in, its copy whole (the
    // server's wasm still short).
    await reload(b);
    await scene(b, "the menu after a reload", menu);
    const whole = (f) => size(f === "index.html" ? afterDir : afterBuilt)(f);
    const alone = () => (Object.keys(all).length === 1 ? "" : "more caches than one: " + Object.keys(all).join(", ")) ||
      holdsWhole(all, "shadow-match-" + after.site.build, after.site.files, whole);
    await until(b, "the new build's worker to keep every file of the new build, alone",
      async () => !alone(all = await cached(b)), alone);
    console.log("a reload: the new build's worker keeps its whole build, the earlier copy gone");
    if (b.violations.length) fail("the page broke its Content-Security-Policy: " + b.violations.join("; "));
  } finally {
    await b.close();
    await nginx.stop();
  }
}

async function main() {
  const engine = engines[process.argv[2] || "chromium"];
  if (!engine) fail("no such engine: " + process.argv[2]);
  const missing = await engine.check();
  if (missing) fail(missing);
  const site = fs.realpathSync(path.join(webDir, "site"));
  const feed = await startFeed();
  try {
    await firstVisit(engine, site, feed);
    await backAfterNewBuild(engine, site, feed);
    console.log("PASS: nothing short is used or kept, and one retry plays once the server is mended");
  } finally {
    await engine.stop();
    await feed.stop().catch(() => {});
    if (!process.env.SM_WEB_KEEP) fs.rmSync(work, { recursive: true, force: true });
  }
}

main().then(() => process.exit(process.exitCode || 0), (e) => {
  if (!process.exitCode) console.error("FAIL: " + e.message);
  process.exit(1);
});
