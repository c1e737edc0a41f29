// The page played the same way in any of the browsers of engines.mjs, from the site as a host
// serves it (Debian's nginx with the shipped configuration, on loopback), on a phone held
// upright (390x844, at scale 3 and by touch where the engine can) and on a tablet (1024x768):
// the loading line never passes 100 %; the sound waits for the first touch and then plays; the
// menu shows its title and a pack's caption (read from the screen by tesseract); a pack opens
// and its whole board is played by dragging each picture onto its silhouette; the balloons
// rise and the next board comes; the sound switch turned off stays off across a reload; the
// service worker keeps the site and, with the server stopped, a reload still plays; and the
// page's Content-Security-Policy refuses nothing.
// What an engine cannot do here is said in the output, not passed over.
//
//   tests/web/run.sh            (runs this in each engine)
//   node engines.test.mjs <chromium|webkit|firefox>
// It ends with "<engine>: N passed, N failed".
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { engines } from "./engines.mjs";
import { checkTools, likeness, read } from "./ocr.mjs";
import { centre, dump, find, geometry, sleep, tap, toCss, waitFor } from "./scene.mjs";
import { fail, failIfLeftWaiting, root, servers } from "./site.mjs";

const webDir = process.env.SM_WEB_DIR || path.join(root, "build/web");
const work = fs.mkdtempSync(path.join(os.tmpdir(), "sm-engines-test-"));
const { freePort, startNginx, startFeed, stage } = servers(work);
const which = process.argv[2] || "";
const engine = engines[which];

let passed = 0, failed = 0;
function ok(b, what) {
  passed++;
  console.log(`ok: ${b.label}: ${what}`);
}

// Put first into the page the test serves: what a person would see of the loading line (every
// text it shows), which pointers the page was given, and what its Content-Security-Policy
// refused, from the first moment (under the name the engines' own listener uses too).
const PROBE = `<script>
  window.smViolations = [];
  document.addEventListener("securitypolicyviolation", function(e) {
    smViolations.push(e.violatedDirective + " refused " + (e.blockedURI || "an inline script or style"));
  });
  window.smLoadingLine = [];
  new MutationObserver(function() {
    var s = document.getElementById("status");
    var text = s && s.style.display !== "none" ? s.textContent : "";
    if (text && smLoadingLine[smLoadingLine.length - 1] !== text) smLoadingLine.push(text);
  }).observe(document, { subtree: true, childList: true, characterData: true, attributes: true });
  window.smPointers = {};
  addEventListener("pointerdown", function(e) { smPointers[e.pointerType] = (smPointers[e.pointerType] || 0) + 1; }, true);
</script>`;

const menuShown = (s) => s.scene === 1 && find(s, "Canvas/PackScroller/Content/PackButton0") &&
  find(s, "Canvas/SettingsButton") && !find(s, "GDPRWnd") && s;
const active = (s, test) => s.objects.filter((o) => o.active && test(o));
const items = (s) => active(s, (o) => /^Canvas\/Items\/Item\d+$/.test(o.path));
const stencils = (s) => active(s, (o) => o.path.startsWith("Canvas/StencilAreas/") && /\/Stencil\d+$/.test(o.path));
const pictureOf = (s, item) => (find(s, item.path + "/ItemImage") || {}).picture;
const soundSwitch = (s) => active(s, (o) => o.path.endsWith("/SoundSwitch"))[0];
const boardSettled = () => {
  let previous;
  return (s) => {
    if (s.scene !== 2 || !items(s).length || stencils(s).length !== items(s).length) return null;
    const at = JSON.stringify(items(s).map((i) => [pictureOf(s, i), i.screen]));
    const settled = at === previous;
    previous = at;
    return settled && s;
  };
};

const percentOf = (text) => { const m = /(\d+)\s*%/.exec(text); return m ? Number(m[1]) : null; };
// The loading line as the page showed it since the last look: never over 100 %.
async function loadingLine(b, when) {
  const seen = await b.eval("window.smLoadingLine ? smLoadingLine.splice(0) : null");
  if (!seen) fail(`${b.label}: the page served has no probe of its loading line`);
  const percents = seen.map(percentOf).filter((p) => p !== null);
  if (!percents.length) fail(`${b.label}: ${when}, the loading line showed no percentage: ${JSON.stringify(seen)}`);
  if (Math.max(...percents) > 100)
    fail(`${b.label}: ${when}, the loading line went up to ${Math.max(...percents)} %: "${seen.find((t) => percentOf(t) > 100)}" ` +
      `after ${percents.filter((p) => p <= 100).length} steps up to 100 %`);
  ok(b, `${when}, the loading line showed ${percents.length} steps up to ${Math.max(...percents)} %, never over 100`);
}

// The menu read from the screen: its title and the first pack's caption where the scene has them.
async function menuRead(b, scene) {
  const g = await geometry(b);
  const png = await b.screenshot();
  fs.writeFileSync(path.join(webDir, `engines-${b.label.replace(/ /g, "-")}-menu.png`), png);
  for (const p of ["Canvas/MenuTitle", "Canvas/PackScroller/Content/PackButton0/Caption"]) {
    const o = find(scene, p);
    if (!o || !o.text) fail(`${b.label}: the menu has no ${p}`);
    const good = (text) => likeness(o.text, text) >= 0.7;
    const got = read(png, toCss(g, o.screen).map((v) => v * b.shotScale(g)), "en", good);
    if (!good(got)) fail(`${b.label}: the menu's "${o.text}" read from the screen as "${got.replace(/\s+/g, " ").trim()}"`);
  }
  ok(b, `the menu shows "${find(scene, "Canvas/MenuTitle").text}" and "${find(scene, "Canvas/PackScroller/Content/PackButton0/Caption").text}" (read from the screen)`);
}

// Each picture dragged onto its own silhouette, a point every 16 ms or so.
async function playBoard(b) {
  let scene = await dump(b);
  const count = items(scene).length;
  for (let n = 0; n < count; n++) {
    scene = await dump(b);
    const item = items(scene).find((i) => stencils(scene).some((st) => st.picture === pictureOf(scene, i)));
    if (!item) fail(`${b.label}: no picture left with a silhouette on the board`);
    const picture = pictureOf(scene, item);
    const g = await geometry(b);
    const from = centre(toCss(g, find(scene, item.path + "/ItemImage").screen));
    const to = centre(toCss(g, stencils(scene).find((st) => st.picture === picture).screen));
    await b.drag(Array.from({ length: 21 }, (_, i) => ({ x: from.x + (to.x - from.x) * i / 20, y: from.y + (to.y - from.y) * i / 20 })));
    await waitFor(b, `${picture} to sit on its silhouette`, (s) => !stencils(s).some((st) => st.picture === picture) && s);
  }
  ok(b, `a whole board: all ${count} pictures dragged onto their silhouettes`);
  const before = items(scene).map((i) => pictureOf(scene, i)).sort().join();
  await waitFor(b, "the balloons", (s) => active(s, (o) => /balloon/i.test(o.name) && o.screen).length > 0);
  ok(b, "the balloons rise");
  const settled = boardSettled();
  const next = await waitFor(b, "the next board", (s) => {
    const t = settled(s);
    return t && items(t).map((i) => pictureOf(t, i)).sort().join() !== before && t;
  });
  ok(b, `the next board comes (${items(next).length} other pictures)`);
}

async function openSettings(b) {
  await tap(b, await waitFor(b, "the menu", menuShown), "Canvas/SettingsButton");
  await sleep(500);  // its slide-in
  return waitFor(b, "the sound switch", soundSwitch);
}
async function closeSettings(b) {
  const close = active(await dump(b), (o) => o.path.endsWith("/Close") && o.path.includes("SettingsPanel"))[0];
  await tap(b, await dump(b), close.path);
  await waitFor(b, "the settings to close", (s) => !soundSwitch(s) && menuShown(s));
}

async function pass({ width, height, scale, touch }, nginx, files, build) {
  const port = nginx.port;
  const b = await engine.open(`http://127.0.0.1:${port}/`, { width, height, scale, locale: "en-GB", touch });
  b.label = `${engine.name} ${width}x${height}`;
  const cannot = engine.cannot || {};
  try {
    // What the engine gave the page: its scale, and a finger or a mouse.
    const dpr = await b.eval("window.devicePixelRatio");
    if (scale > 1 && cannot.scale) console.log(`${b.label}: at scale ${dpr}, not ${scale}: ${cannot.scale}`);
    else if (dpr !== scale) fail(`${b.label}: the page has a device pixel ratio of ${dpr}, not ${scale}`);
    else ok(b, `a device pixel ratio of ${dpr}`);

    let scene = await waitFor(b, "the consent window", (s) => find(s, "GDPRWnd/Card/No") && s);
    await loadingLine(b, "loading");
    await sleep(600);  // its fade-in
    // The menu's music waits for the first touch (the browser's rule), then plays: a browser
    // with no sound output to start leaves it suspended.
    const sound = `Module.smAudio && Module.smAudio.ctx ? Module.smAudio.ctx.state : "without an audio context"`;
    const silent = await b.eval(sound);
    if (silent === "running") fail(`${b.label}: the sound plays before the first touch`);
    await tap(b, await dump(b), "GDPRWnd/Card/No");
    let heard;
    for (const end = Date.now() + 10000; (heard = await b.eval(sound)) !== "running" && Date.now() < end;) await sleep(200);
    if (heard !== "running") fail(`${b.label}: after the first touch the page's sound is ${heard} (before it: ${silent})`);
    ok(b, `the sound starts with the first touch (before it: ${silent})`);
    const pointers = await b.eval("smPointers");
    if (touch && cannot.touch) console.log(`${b.label}: no touch here, played with the mouse: ${cannot.touch} (the page saw ${JSON.stringify(pointers)})`);
    else if (touch && !pointers.touch) fail(`${b.label}: a tap reached the page as ${JSON.stringify(pointers)}, not as a touch`);
    else ok(b, `a tap reaches the page as ${Object.keys(pointers).join(", ")}`);

    await waitFor(b, "the promotion from the feed", (s) => menuShown(s) && find(s, "Canvas/MoreGamesLoop/Promotion"));
    await sleep(800);
    await menuRead(b, await dump(b));

    await tap(b, await dump(b), "Canvas/PackScroller/Content/PackButton0");
    await waitFor(b, "the board's pictures to settle", boardSettled());
    ok(b, "a pack opens its board");
    await playBoard(b);

    // A setting kept across a reload.
    await tap(b, await dump(b), "Canvas/HomeButton");
    const before = (await openSettings(b)).picture;
    if (before !== "Textures/UI/SoundOn") fail(`${b.label}: the sound switch starts as ${before}`);
    await tap(b, await dump(b), soundSwitch(await dump(b)).path);
    await waitFor(b, "the sound switch to turn off", (s) => soundSwitch(s) && soundSwitch(s).picture === "Textures/UI/SoundOff");
    await closeSettings(b);
    for (const end = Date.now() + 10000; (await b.eval("Module._sm_persisted()")) !== 1; await sleep(100))
      if (Date.now() > end) fail(`${b.label}: the settings were never saved`);
    await b.reload();
    if (find(await waitFor(b, "the page after the reload", (t) => (menuShown(t) || find(t, "GDPRWnd/Card/No")) && t), "GDPRWnd"))
      fail(`${b.label}: after a reload the page asks for consent again: it kept no settings`);
    if ((await openSettings(b)).picture !== "Textures/UI/SoundOff") fail(`${b.label}: after a reload the sound is on again`);
    await closeSettings(b);
    ok(b, "the sound switched off stays off across a reload");
    await loadingLine(b, "the reload");

    // The service worker keeps every file of the site; with the server stopped a reload plays.
    if (cannot.serviceWorker) {
      console.log(`${b.label}: the offline reload is not tried: ${cannot.serviceWorker}`);
    } else {
      const missing = `(async () => {
        if (!navigator.serviceWorker || !navigator.serviceWorker.controller) return ["(no service worker controls the page)"];
        const want = ${JSON.stringify(files.filter((f) => f !== "sw.js" && f !== "favicon.ico" && !f.startsWith("packs/")))};
        const cache = await caches.open("shadow-match-${build}");
        const have = new Set((await cache.keys()).map((r) => new URL(r.url).pathname.slice(1)));
        return want.filter((f) => !have.has(f));
      })()`;
      let left;
      for (const end = Date.now() + 30000; (left = await b.eval(missing)).length;) {
        if (Date.now() > end) fail(`${b.label}: the service worker did not keep ${left.join(", ")}`);
        await sleep(200);
      }
      ok(b, "the service worker keeps every file of the site");
      await nginx.stop();
      await b.reload();
      await waitFor(b, "the menu with the server stopped", menuShown);
      await tap(b, await dump(b), "Canvas/PackScroller/Content/PackButton0");
      await waitFor(b, "the board with the server stopped", boardSettled());
      ok(b, "with the server stopped, a reload shows the menu and the pack opens its board");
    }

    const refused = b.violations.concat(await b.eval("(window.smViolations || []).splice(0)"));
    if (refused.length) fail(`${b.label}: the page broke its Content-Security-Policy: ${refused.join("; ")}`);
    ok(b, "the page's Content-Security-Policy refused nothing");
  } catch (e) {
    failed++;
    console.log(`not ok: ${e.message.startsWith(b.label) ? "" : b.label + ": "}${e.message}`);
    process.exitCode = 0;  // counted here; the closing line says it
  } finally {
    await b.close();
  }
}

const PASSES = [
  { width: 390, height: 844, scale: 3, touch: true },
  { width: 1024, height: 768, scale: 1, touch: true },
];

async function main() {
  if (!engine) fail(`no such engine: "${which}" (one of ${Object.keys(engines).join(", ")})`);
  const missing = checkTools() || (await engine.check());
  if (missing) fail(missing);
  const site = path.join(webDir, "site");
  if (!fs.existsSync(path.join(site, "index.html"))) fail(site + "/index.html is missing: build the site with tools/web/build.sh");
  const feed = await startFeed();
  try {
    for (const p of PASSES) {
      // A site of its own for each pass, on a port of its own (a fresh origin: nothing kept from
      // the pass before), the probe first in its page.
      const staged = stage(site, `engines-${p.width}`, feed.url);
      const page = path.join(work, `engines-${p.width}`, "index.html");
      const html = fs.readFileSync(page, "utf8");
      if (!html.includes("<head>")) fail("the page has no <head> to put the probe in");
      fs.writeFileSync(page, html.replace("<head>", "<head>" + PROBE));
      const port = await freePort();
      const nginx = await startNginx(port, path.join(work, "www"));
      nginx.port = port;
      try {
        await pass(p, nginx, staged.files, staged.build);
      } finally {
        await nginx.stop();
      }
    }
  } finally {
    await feed.stop().catch(() => {});
    await engine.stop();
    if (!process.env.SM_WEB_KEEP) fs.rmSync(work, { recursive: true, force: true });
  }
}

const started = Date.now();
failIfLeftWaiting(`the play in ${process.argv[2]}`);
main().then(() => {
  console.log(`(${Math.round((Date.now() - started) / 1000)} s)`);
  console.log(`${which}: ${passed} passed, ${failed} failed`);
  process.exit(failed ? 1 : 0);
}, (e) => {
  console.log(`${which}: ${passed} passed, ${failed + 1} failed (${e.message})`);
  process.exit(1);
});
