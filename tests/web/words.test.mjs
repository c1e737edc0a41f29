// The words of the page as a person sees them: screenshots read by tesseract, not the scene.
// On a tablet (1024x768) and a phone held upright (390x844 at scale 3), in English, Russian and
// German: the consent window (its question, Yes and No), the menu (its title, the pack captions
// on screen), the settings, the grown-ups' sum (its two numbers), their panel (the title, the
// age and play-time choices), the goodbye once the play time they chose there is up (its words
// and the grown-ups' button), and the house interstitial a board opens with where the paid
// networks have no ad (its "Ad" badge and its button). Each text the scene says is on a screen
// must be read where it is; a page that draws no words fails on every screen.
//
//   tests/web/run.sh            (runs this with the others)
//   node words.test.mjs [chromium|webkit|firefox]
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { engines } from "./engines.mjs";
import { checkTools, likeness, read } from "./ocr.mjs";
import { dump, find, geometry, sleep, tap, toCss, waitFor } from "./scene.mjs";
import { fail, failIfLeftWaiting, servers } from "./site.mjs";
import { root } from "./site.mjs";

const webDir = process.env.SM_WEB_DIR || path.join(root, "build/web");
const work = fs.mkdtempSync(path.join(os.tmpdir(), "sm-words-test-"));
const { freePort, startNginx, startFeed, stage } = servers(work);
// How alike a text read must be to the one meant (1: letter for letter).
const ALIKE = 0.7;

let passed = 0, failed = 0;
const problems = [];

const texts = (s, test) => s.objects.filter((o) => o.active && o.text && o.screen && test(o));

// One screen: each text the scene puts on it, read from the screenshot where the scene has it.
// What is not read is looked at once more a moment later (a screen still settling on a loaded
// machine); a page that draws no words fails both looks.
async function readScreen(b, lang, name, scene, wanted) {
  const look = async () => {
    const g = await geometry(b);
    const png = await b.screenshot();
    fs.writeFileSync(path.join(webDir, `words-${b.label.replace(/ /g, "-")}-${name}.png`), png);
    const k = b.shotScale(g);
    const misses = [];
    for (const w of wanted) {
      const css = toCss(g, w.box);
      const good = w.exact || ((text) => likeness(w.text, text) >= ALIKE);
      const got = read(png, css.map((v) => v * k), lang, good);
      if (!good(got)) misses.push(`"${w.text}" (${w.what}) read as "${got.replace(/\s+/g, " ").trim()}"`);
    }
    if (!wanted.length) misses.push("the scene has no text to read");
    return misses;
  };
  let misses = await look();
  if (misses.length && wanted.length) {
    console.log(`${b.label} ${name}: looked again a moment later (${misses.join("; ")})`);
    await sleep(1000);
    misses = await look();
  }
  const label = `${b.label} ${name}`;
  if (misses.length) {
    failed++;
    problems.push(`${label}: ${misses.join("; ")}`);
    console.log(`not ok: ${label}: ${misses.join("; ")}`);
  } else {
    passed++;
    console.log(`ok: ${label}: read ${wanted.map((w) => JSON.stringify(w.text)).join(", ")}`);
  }
}
const wantText = (o, what) => ({ text: o.text, box: o.screen, what });

// The child plays on: the page's clocks (the wall clock and its own, by which the game counts
// play time and paces its ads) moved on in steps shorter than the longest gap the game counts
// as play (a longer one is a machine asleep), the game woken at each, until `done(scene)`; at
// most `most` seconds.
const STEP_SECONDS = 14;
async function playOn(b, what, most, done) {
  await b.eval(`(() => { if (window.smLater !== undefined) return;
    const now = performance.now.bind(performance), date = Date.now;
    window.smLater = 0;
    performance.now = () => now() + smLater;
    Date.now = () => date() + smLater; })()`);
  for (let moved = 0; ; moved += STEP_SECONDS) {
    const s = await dump(b);
    const found = s && done(s);
    if (found) return found;
    if (moved > most) fail(`${b.label}: ${Math.round(moved / 60)} minutes on, still no ${what}`);
    await b.eval(`(smLater += ${STEP_SECONDS * 1000}, Module._sm_wake())`);
    await sleep(50);
  }
}
// The sum a grown-up answers, answered.
async function answerSum(b, task) {
  const [x, y] = task.text.match(/\d+/g).map(Number);
  // Each digit checked in the answer box as a grown-up would, pressed again if the press was
  // lost (WebKit on a loaded machine): a wrong sum would cost a growing pause.
  const typed = async () => ((await dump(b)).objects.find((o) => o.active && o.path.endsWith("/Answer/ResultPanelText")) || {}).text || "";
  let want = "";
  for (const digit of String(x + y)) {
    const key = (await dump(b)).objects.find((o) => o.active && o.path.endsWith("/Key" + digit));
    for (let press = 1; ; press++) {
      await tap(b, await dump(b), key.path);
      const end = Date.now() + 1500;
      let got;
      while ((got = await typed()) !== want + digit && Date.now() < end) await sleep(100);
      if (got === want + digit) break;
      if (got !== want || press === 3) fail(`${b.label}: the answer box shows "${got}" after pressing ${want + digit}`);
    }
    want += digit;
  }
  await tap(b, await dump(b), (await dump(b)).objects.find((o) => o.active && o.path.endsWith("/KeyOk")).path);
}
const sumShown = (s) => s.objects.find((o) => o.active && o.path.endsWith("/TaskText") && /\d/.test(o.text || ""));
const onCanvas = (s, o, width) => o.screen[0] >= 0 && o.screen[0] + o.screen[2] <= width;

async function pass(engine, url, { width, height, scale, locale, lang }) {
  const b = await engine.open(url, { width, height, scale, locale, touch: true });
  b.label = `${engine.name} ${width}x${height} ${lang}`;
  try {
    // The consent window (its region asks) before everything else.
    let scene = await waitFor(b, "the consent window", (s) => find(s, "GDPRWnd/Card/No/Text") && s);
    await new Promise((r) => setTimeout(r, 600));  // its fade-in
    scene = await dump(b);
    await readScreen(b, lang, "consent", scene, [
      wantText(find(scene, "GDPRWnd/Card/Policy"), "the question"),
      wantText(find(scene, "GDPRWnd/Card/Yes/Text"), "yes"),
      wantText(find(scene, "GDPRWnd/Card/No/Text"), "no")]);
    await tap(b, scene, "GDPRWnd/Card/No");
    await waitFor(b, "the consent window to close", (s) => !find(s, "GDPRWnd") && s);

    // The menu, once the feed's promotion is in.
    await waitFor(b, "the promotion from the feed", (s) => find(s, "Canvas/MoreGamesLoop/Promotion"));
    await new Promise((r) => setTimeout(r, 800));
    scene = await dump(b);
    const cw = (await geometry(b)).cw;
    const menu = [wantText(find(scene, "Canvas/MenuTitle"), "the title"),
      ...texts(scene, (o) => /PackButton\d+\/Caption$/.test(o.path) && onCanvas(scene, o, cw))
        .map((o) => wantText(o, "a pack's caption"))];
    await readScreen(b, lang, "menu", scene, menu);

    // The settings.
    await tap(b, scene, "Canvas/SettingsButton");
    scene = await waitFor(b, "the settings", (s) => find(s, "Canvas/SettingsPanel/Card") && s);
    await new Promise((r) => setTimeout(r, 800));
    scene = await dump(b);
    await readScreen(b, lang, "settings", scene,
      texts(scene, (o) => o.path.startsWith("Canvas/SettingsPanel/")).map((o) => wantText(o, o.name)));

    // The grown-ups' corner: first the sum.
    const parents = scene.objects.find((o) => o.active && o.path.endsWith("/ParentsButton"));
    if (!parents) fail(`${b.label}: the settings have no grown-ups' button`);
    await tap(b, scene, parents.path);
    const task = await waitFor(b, "the sum", sumShown);
    await new Promise((r) => setTimeout(r, 600));
    scene = await dump(b);
    const [x, y] = task.text.match(/\d+/g).map(Number);
    await readScreen(b, lang, "adult-check", scene, [{ text: task.text, what: "the sum", box: task.screen,
      exact: (got) => { const n = got.match(/\d+/g) || []; return n.includes(String(x)) && n.includes(String(y)); } },
    ...texts(scene, (o) => !o.path.includes("SettingsPanel") && o.path.endsWith("/CallsText"))
      .map((o) => wantText(o, "what to do"))]);
    await answerSum(b, task);
    scene = await waitFor(b, "the grown-ups' panel", (s) => s.objects.some((o) => o.active && o.path.includes("ParentsPanel")) && s);
    await new Promise((r) => setTimeout(r, 800));
    scene = await dump(b);
    // (Not the chart's key: with twelve packs it shortens their names to its columns, "Vehi"
    // for "Vehicles", while the scene keeps the whole name.)
    await readScreen(b, lang, "grown-ups", scene,
      texts(scene, (o) => o.path.includes("ParentsPanel") && !/\{0\}/.test(o.text) && !/\/Key[^/]+\/Name$/.test(o.path))
        .map((o) => wantText(o, o.name)));

    // Ten minutes a day, chosen there; the panel and the settings closed, the child plays on
    // in the menu until the goodbye.
    await tap(b, scene, "Canvas/ParentsPanel/Card/Limit10");
    await tap(b, await dump(b), "Canvas/ParentsPanel/Card/Close");
    scene = await waitFor(b, "the grown-ups' panel to close", (s) => !find(s, "Canvas/ParentsPanel/Card") && s);
    if (find(scene, "Canvas/SettingsPanel/Card/Close")) await tap(b, scene, "Canvas/SettingsPanel/Card/Close");
    await waitFor(b, "the menu", (s) => !find(s, "Canvas/SettingsPanel/Card") && find(s, "Canvas/MenuTitle"));
    const goodbye = "Canvas/Goodbye/GoodbyeScreen";
    await playOn(b, "goodbye", 30 * 60, (s) => find(s, goodbye + "/GoodbyeText"));
    await sleep(800);  // its fade-in
    scene = await dump(b);
    await readScreen(b, lang, "goodbye", scene, [wantText(find(scene, goodbye + "/GoodbyeText"), "the goodbye"),
      wantText(find(scene, goodbye + "/GrownUpButton/GrownUpText"), "the grown-ups' button")]);

    // More time from a grown-up; then a board, and before it, the paid networks having
    // nothing, the house interstitial.
    await tap(b, scene, goodbye + "/GrownUpButton");
    await answerSum(b, await waitFor(b, "the goodbye's sum", sumShown));
    scene = await waitFor(b, "the goodbye to go", (s) => !find(s, goodbye) && !sumShown(s) && s);
    const card = scene.objects.find((o) => o.active && /\/PackButton\d+$/.test(o.path) && onCanvas(scene, o, cw));
    await tap(b, scene, card.path);
    // (A tap while the menu still comes back from the goodbye can be lost on a loaded machine:
    // the child presses again.)
    const unopened = (s) => s && s.scene === 1 && find(s, card.path) && !s.objects.some((o) => o.active && /Loading/.test(o.path));
    for (let press = 1, at = Date.now(), s; unopened(s = await dump(b)); await sleep(200)) {
      if (Date.now() - at < 4000) continue;
      if (press++ === 3) fail(`${b.label}: three presses of ${card.path} opened no board`);
      await tap(b, s, card.path);
      at = Date.now();
    }
    const ad = "InterstitialBanner/InterstitialPicture";
    await playOn(b, "house interstitial", 5 * 60, (s) => s.scene === 2 && find(s, ad + "/AdBadge/Text"));
    await sleep(800);
    scene = await dump(b);
    await readScreen(b, lang, "house-ad", scene, [wantText(find(scene, ad + "/AdBadge/Text"), "the Ad badge"),
      wantText(find(scene, ad + "/InterstitialOpen/Text"), "its button")]);
    if (b.violations.length) fail(`${b.label}: the page broke its Content-Security-Policy: ${b.violations.join("; ")}`);
  } catch (e) {
    failed++;
    problems.push(`${b.label}: ${e.message}`);
    console.log(`not ok: ${b.label}: ${e.message}`);
    process.exitCode = 0;  // counted here; the closing line says it
  } finally {
    await b.close();
  }
}

// Each language once at each size; the region of each locale is one that asks for consent.
const PASSES = [
  { width: 1024, height: 768, scale: 1, locale: "en-GB", lang: "en" },
  { width: 390, height: 844, scale: 3, locale: "en-GB", lang: "en" },
  { width: 1024, height: 768, scale: 1, locale: "ru-LV", lang: "ru" },
  { width: 390, height: 844, scale: 3, locale: "ru-LV", lang: "ru" },
  { width: 1024, height: 768, scale: 1, locale: "de-DE", lang: "de" },
  { width: 390, height: 844, scale: 3, locale: "de-DE", lang: "de" },
];

async function main() {
  const which = process.argv[2] || "chromium";
  const engine = engines[which];
  if (!engine) fail("no such engine: " + which);
  const missing = checkTools() || (await engine.check());
  if (missing) fail(missing);
  const site = path.join(webDir, "site");
  if (!fs.existsSync(path.join(site, "index.html"))) fail(site + "/index.html is missing: build the site with tools/web/build.sh");
  // The house ads' pictures in the feed, and no fill from the simulated paid networks: the
  // house interstitial is the one a board opens with.
  const feed = await startFeed({ houseAds: true });
  stage(site, "words", feed.url, ["--ad-fill", "0"]);
  const port = await freePort();
  const nginx = await startNginx(port, path.join(work, "www"));
  try {
    // Two at a time: each waits for the page more than it works.
    // (SM_WORDS_ONLY=0,3 runs only those passes of the list.)
    const only = (process.env.SM_WORDS_ONLY || "").split(",").filter(Boolean).map(Number);
    const queue = PASSES.filter((p, i) => !only.length || only.includes(i));
    await Promise.all([0, 1].map(async () => {
      while (queue.length) await pass(engine, `http://127.0.0.1:${port}/`, queue.shift());
    }));
  } finally {
    await feed.stop().catch(() => {});
    await nginx.stop();
    await engine.stop();
    if (!process.env.SM_WEB_KEEP) fs.rmSync(work, { recursive: true, force: true });
  }
}

const started = Date.now();
failIfLeftWaiting(`words in ${process.argv[2] || "chromium"}`);
main().then(() => {
  console.log(`words in ${process.argv[2] || "chromium"} (${Math.round((Date.now() - started) / 1000)} s): ` +
    `${passed} passed, ${failed} failed`);
  process.exit(failed ? 1 : 0);
}, (e) => {
  console.log(`words in ${process.argv[2] || "chromium"}: ${passed} passed, ${failed + 1} failed (${e.message})`);
  process.exit(1);
});
