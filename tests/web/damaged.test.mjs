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
// The page's own words in each of the game's six languages (asked for with ?lang= from a browser
// in English), read from the screen by tesseract: its loading line while the wasm comes (the
// game's own word for it), what it says when the wasm came short and its button, and "the game
// stopped" with its button. A stand-in server on loopback holds the wasm back, then sends it
// short. Each language's words differ from every other's: none falls back to English.
//
//   tests/web/run.sh            (runs this with the others)
//   node damaged.test.mjs [chromium|webkit|firefox]
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { createServer } from "node:http";
import { engines } from "./engines.mjs";
import { checkTools, likeness, read } from "./ocr.mjs";
import { dump, find } from "./scene.mjs";
import { fail, failIfLeftWaiting, root, servers } from "./site.mjs";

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
  let page = "";
  return until(b, what, () => b.eval(`(() => {
    const s = document.getElementById("status"), button = s.querySelector("button");
    if (s.className !== "failed" || !button) return { page: "build " + smBuild + ", saying " + JSON.stringify(s.innerText) };
    const r = button.getBoundingClientRect();
    return { said: s.innerText, button: [r.x + r.width / 2, r.y + r.height / 2] }; })()`)
    .then((v) => { page = v.page; return !v.page && v; }), () => page);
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

// A first download's wasm of the right length whose bytes are another's (a build half replaced,
// a proxy's rewrite): one letter of a text in it changed, so it still compiles, and the page
// compiles it as it comes. It is never started: the page says so, and once mended one press plays.
async function wrongWasm(engine, site, feed) {
  const staged = stage(site, "wrong", feed.url);
  const dir = path.join(work, "wrong");
  const wasm = staged.files.find((f) => f.endsWith(".wasm"));
  const file = path.join(dir, wasm);
  const body = Buffer.from(fs.readFileSync(file));
  const at = body.indexOf("Assets: no picture at");
  if (at < 0) fail("the wasm has no text to change");
  body[at] = "a".charCodeAt(0);
  fs.rmSync(file);
  fs.writeFileSync(file, body);
  for (const ext of [".gz", ".br"]) fs.rmSync(file + ext, { force: true });
  const port = await freePort();
  const nginx = await startNginx(port, path.join(work, "www"));
  const b = await engine.open(`http://127.0.0.1:${port}/`, { width: 1024, height: 768, locale: "de-DE" });
  try {
    const { said, button } = await saysShort(b, "the page to say its wasm is not the one its name says");
    await new Promise((r) => setTimeout(r, 1500));
    if (await b.eval("!!(Module.calledRun || Module.asm || Module.wasmExports)")) fail("the page started a wasm that is not the one its name says");
    if (await kept(b, wasm)) fail("the wrong wasm was kept");
    console.log(`a wasm of the right length, not the one its name says: never started, the page says "${said.replace(/\s+/g, " ")}"`);
    mend(dir, site, wasm);
    await b.tap(button[0], button[1]);
    await scene(b, "the consent window after one press", (t) => find(t, "GDPRWnd/Card/No"));
    console.log("the server mended, one press of the button: the game starts");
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
    await b.reload();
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
    await b.reload();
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

// The staged site `dir` served as it is by a server that holds the wasm's first answer back
// (headers and half its bytes sent) until `release()`, then ends it short, as it sends every
// later one: a slow line, then a short file. No worker (sw.js is not there).
function holdingServer(dir, wasm) {
  const held = [];
  const server = createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, "http://x").pathname.slice(1)) || "index.html";
    const file = path.join(dir, name);
    if (name === "sw.js" || name.includes("..") || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404);
      return res.end();
    }
    const body = fs.readFileSync(file);
    const type = { ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".wasm": "application/wasm" }[path.extname(name)];
    res.writeHead(200, type ? { "Content-Type": type } : {});
    if (name !== wasm) return res.end(body);
    const half = body.subarray(0, body.length >> 1);
    if (held.done) return res.end(half);
    res.write(half);
    held.push(res);
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve({
    url: `http://127.0.0.1:${server.address().port}/`,
    release: () => { held.done = true; held.splice(0).forEach((r) => r.end()); },
    again: () => { held.done = false; },
    stop: () => new Promise((r) => { server.closeAllConnections(); server.close(r); }),
  })));
}

// The game's own word for its loading line, in the text table of `file`.
const loadingText = (file) => JSON.parse(fs.readFileSync(path.join(root, "assets/Localisation", file + ".json"), "utf8"))
  .list.find((e) => e.Variable === "LoadingText").Value;
const LANGUAGES = [
  { lang: "en", table: "English" }, { lang: "ru", table: "Russian" }, { lang: "es", table: "Spanish" },
  { lang: "fr", table: "French" }, { lang: "de", table: "German" }, { lang: "pt", table: "Portuguese" },
];

// Each text of the page's status line where it is drawn ([text, box in CSS pixels]), read off
// a screenshot; what was not read so, said.
async function readStatus(b, lang, screen, which) {
  const parts = await b.eval(`(() => {
    const s = document.getElementById("status");
    const box = (n) => { const r = document.createRange(); r.selectNodeContents(n); const b = r.getBoundingClientRect();
      return [b.x, b.y, b.width, b.height]; };
    return ${which === "line" ? "[[s.textContent, box(s)]]" : "[...s.children].map((c) => [c.textContent, box(c)])"}; })()`);
  const png = await b.screenshot();
  fs.writeFileSync(path.join(webDir, `page-words-${b.label}-${lang}-${screen}.png`), png);
  const k = b.shotScale({ dpr: await b.eval("devicePixelRatio") });
  const misses = [];
  for (const [text, box] of parts) {
    const good = (got) => likeness(text, got) >= 0.7;
    const got = read(png, box.map((v) => v * k), lang, good);
    if (!good(got)) misses.push(`"${text}" read as "${got.replace(/\s+/g, " ").trim()}"`);
  }
  if (!parts.length) misses.push("the page shows nothing");
  if (misses.length) fail(`${lang}, ${screen}: ${misses.join("; ")}`);
  console.log(`${lang}, ${screen}: read ${parts.map((p) => JSON.stringify(p[0])).join(", ")}`);
  return parts.map((p) => p[0]);
}

// The page's own words, language by language, on a phone.
async function pageWords(engine, site, feed) {
  const staged = stage(site, "words", feed.url);
  const dir = path.join(work, "words");
  const wasm = staged.files.find((f) => f.endsWith(".wasm"));
  const server = await holdingServer(dir, wasm);
  const said = {};
  try {
    for (const { lang, table } of LANGUAGES) {
      server.again();
      const b = await engine.open(`${server.url}?lang=${lang}`, { width: 390, height: 844, scale: 3, locale: "en-US" });
      b.label = engine.name;
      try {
        await until(b, `the ${lang} loading line to count`, () => b.eval(`/\\d/.test(document.getElementById("status").textContent)`));
        const [line] = await readStatus(b, lang, "loading", "line");
        const own = loadingText(table);
        if (likeness(own, line) < 0.9 || likeness(line.replace(/[\d\s%]/g, ""), own) < 0.9)
          fail(`${lang}: the loading line says "${line}", the game's own word is "${own}"`);
        server.release();
        await saysShort(b, `the ${lang} page to say its files came short`);
        const short = await readStatus(b, lang, "short", "parts");
        // Whatever stops the game later (an error no one caught).
        await b.eval(`setTimeout(() => { throw new Error("stopped on purpose"); })`);
        await until(b, `the ${lang} page to say the game stopped`, () => b.eval(`document.getElementById("status").children[0].textContent !== ${JSON.stringify(short[0])}`));
        const stopped = await readStatus(b, lang, "stopped", "parts");
        said[lang] = { short: short[0], retry: short[1], stopped: stopped[0], line: line.replace(/[\d\s%]/g, "") };
      } finally {
        await b.close();
      }
    }
  } finally {
    await server.stop();
  }
  for (const what of ["line", "short", "retry", "stopped"]) {
    const by = new Map();
    for (const [lang, words] of Object.entries(said)) {
      if (by.has(words[what])) fail(`${lang} says ${what} as ${by.get(words[what])} does: "${words[what]}"`);
      by.set(words[what], lang);
    }
  }
  console.log("the page's own words differ in each of the six languages");
}

async function main() {
  const engine = engines[process.argv[2] || "chromium"];
  if (!engine) fail("no such engine: " + process.argv[2]);
  const missing = checkTools() || (await engine.check());
  if (missing) fail(missing);
  const site = fs.realpathSync(path.join(webDir, "site"));
  const feed = await startFeed();
  try {
    await firstVisit(engine, site, feed);
    await wrongWasm(engine, site, feed);
    await backAfterNewBuild(engine, site, feed);
    await pageWords(engine, site, feed);
    console.log("PASS: nothing short is used or kept, and one retry plays once the server is mended");
  } finally {
    await engine.stop();
    await feed.stop().catch(() => {});
    if (!process.env.SM_WEB_KEEP) fs.rmSync(work, { recursive: true, force: true });
  }
}

failIfLeftWaiting(`the short files in ${process.argv[2] || "chromium"}`);
main().then(() => process.exit(process.exitCode || 0), (e) => {
  if (!process.exitCode) console.error("FAIL: " + e.message);
  process.exit(1);
});
