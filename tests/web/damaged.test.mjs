// A site served with short files, as a half-finished upload, a full disk or a proxy leaves it:
// a whole 200 answer with half the bytes. The first download's wasm served so: the page says
// what happened in its language, with a button; nothing short is kept by its worker; once the
// server has the whole file again, one press of the button plays. A picture pack served so: its
// card says the server could not give it (not that there is no internet), nothing short is kept, and once mended one press opens its board.
//
//   tests/web/run.sh            (runs this with the others)
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { engines } from "./engines.mjs";
import { dump, find } from "./scene.mjs";
import { fail, root, servers } from "./site.mjs";

const webDir = process.env.SM_WEB_DIR || path.join(root, "build/web");
const timeout = Number(process.env.SM_WEB_TIMEOUT_MS || 60000);
const work = fs.mkdtempSync(path.join(os.tmpdir(), "sm-damaged-test-"));
const { freePort, startNginx, startFeed, stage } = servers(work);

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

async function until(b, what, test) {
  const end = Date.now() + timeout;
  for (;;) {
    const v = await test();
    if (v) return v;
    if (Date.now() > end) fail("timed out waiting for " + what);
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

async function main() {
  const engine = engines[process.argv[2] || "chromium"];
  const missing = await engine.check();
  if (missing) fail(missing);
  const site = fs.realpathSync(path.join(webDir, "site"));
  const feed = await startFeed();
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
    const said = await until(b, "the page to say its files came short", () => b.eval(`(() => {
      const s = document.getElementById("status");
      return s.className === "failed" && s.querySelector("button") ? s.innerText : ""; })()`));
    if (!/unvollständig/.test(said) || !/Erneut versuchen/.test(said)) fail("the page says: " + said);
    console.log(`a short wasm: the page says "${said.replace(/\s+/g, " ")}"`);
    await new Promise((r) => setTimeout(r, 1500));  // the worker's install has tried it too
    if (await kept(b, wasm)) fail("the short wasm was kept");
    mend(dir, site, wasm);
    const button = await b.eval(`(() => { const r = document.querySelector("#status button").getBoundingClientRect();
      return [r.x + r.width / 2, r.y + r.height / 2]; })()`);
    await b.tap(button[0], button[1]);
    let s = await scene(b, "the consent window after one press", (t) => find(t, "GDPRWnd/Card/No"));
    console.log("the server mended, one press of the button: the game starts");
    await tap(b, find(s, "GDPRWnd/Card/No"));
    s = await scene(b, "the menu", (t) => t.scene === 1 && !find(t, "GDPRWnd") && find(t, "Canvas/PackScroller/Content/PackButton2"));

    // The short pack: its card says it could not come.
    const card = find(s, "Canvas/PackScroller/Content/PackButton2");
    const message = (t) => t.objects.some((o) => o.active && o.path.includes("MessageWindow") && o.text);
    await tap(b, card);
    s = await scene(b, "the menu to say the pack could not come", message);
    if (s.scene !== 1) fail("a short pack opened a board");
    const packSays = s.objects.find((o) => o.active && o.path.includes("MessageWindow") && o.text).text;
    if (!/Server/.test(packSays) || /Internet/.test(packSays)) fail("for a short pack the menu says: " + packSays);
    if (await kept(b, sea)) fail("the short pack was kept");
    console.log(`a short pack: the menu says "${packSays}", and nothing short is kept`);
    mend(dir, site, sea);
    await tap(b, s.objects.find((o) => o.active && o.path.includes("MessageWindow") && o.path.endsWith("/Close")));
    s = await scene(b, "the message to close", (t) => !message(t));
    await tap(b, find(s, "Canvas/PackScroller/Content/PackButton2"));
    await scene(b, "the Sea board", (t) => t.scene === 2 && t.objects.some((o) => o.active && (o.picture || "").includes("ItemsSea")));
    console.log("the pack mended, one press: its board");
    if (b.violations.length) fail("the page broke its Content-Security-Policy: " + b.violations.join("; "));
    console.log("PASS: nothing short is used or kept, and one retry plays once the server is mended");
  } finally {
    await b.close();
    await engine.stop();
    await feed.stop().catch(() => {});
    await nginx.stop();
    if (!process.env.SM_WEB_KEEP) fs.rmSync(work, { recursive: true, force: true });
  }
}

main().then(() => process.exit(process.exitCode || 0), (e) => {
  if (!process.exitCode) console.error("FAIL: " + e.message);
  process.exit(1);
});
