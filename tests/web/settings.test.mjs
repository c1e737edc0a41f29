// The page's settings as a family meets them: play time counts real time on a menu left
// resting for a minute (the page asks for no frames then), two tabs of the game each change a
// switch and neither undoes the other, and a damaged store is kept aside, not overwritten.
//
//   tests/web/run.sh            (runs this after packs.test.mjs; some two minutes)
import { spawn } from "node:child_process";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
const webDir = process.env.SM_WEB_DIR || path.join(root, "build/web");
const browserPath = process.env.CHROMIUM || "/usr/bin/chromium";
const timeout = Number(process.env.SM_WEB_TIMEOUT_MS || 60000);
const storeKey = "shadow-match.prefs";

function fail(message) {
  console.error("FAIL: " + message);
  process.exitCode = 1;
  throw new Error(message);
}

function serve() {
  return new Promise((resolve, reject) => {
    const server = spawn("python3", [path.join(root, "tools/serve-web"), "--port", "0",
      "--no-open", "--quiet", "--dir", path.join(webDir, "site")], { stdio: ["ignore", "pipe", "inherit"] });
    server.on("error", reject);
    server.on("exit", (code) => reject(new Error("tools/serve-web ended with " + code)));
    server.stdout.on("data", (chunk) => {
      const m = /(http:\/\/127\.0\.0\.1:\d+\/\S*)/.exec(chunk.toString());
      if (m) resolve({ server, url: m[1] });
    });
  });
}

async function dump(page) {
  const text = await page.evaluate(() =>
    typeof Module !== "undefined" && Module.calledRun && Module._sm_scene_dump
      ? Module.UTF8ToString(Module._sm_scene_dump()) : "");
  return text ? JSON.parse(text) : null;
}
async function waitFor(page, what, test) {
  const end = Date.now() + timeout;
  for (;;) {
    const scene = await dump(page);
    const found = scene && test(scene);
    if (found) return found;
    if (Date.now() > end) fail("timed out waiting for " + what);
    await page.waitForTimeout(50);
  }
}
const active = (s, test) => s.objects.find((o) => o.active && test(o));
const named = (name) => (s) => active(s, (o) => o.path.endsWith("/" + name));
async function press(page, o) {
  const box = await page.locator("#canvas").boundingBox();
  const [w, h] = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
  await page.mouse.click(box.x + (o.screen[0] + o.screen[2] / 2) * box.width / w,
    box.y + (o.screen[1] + o.screen[3] / 2) * box.height / h);
}
const menuShown = (s) => s.scene === 1 && named("SettingsButton")(s) && s;
// What the store holds now, as the game wrote it: {key: value}.
async function stored(page) {
  const text = await page.evaluate((key) => localStorage.getItem(key), storeKey);
  if (text === null) return {};
  return Object.fromEntries(Object.entries(JSON.parse(text)).map(([k, e]) => [k, e.value]));
}

// A resting menu for a minute and more: the count, written every ten seconds, keeps pace with
// the clock.
async function restingMenu(context, url) {
  // A grown-up chose half an hour a day.
  await context.addInitScript((key) => {
    if (localStorage.getItem(key) === null)
      localStorage.setItem(key, JSON.stringify({ PlayLimitMinutes: { kind: "int", value: "30" } }));
  }, storeKey);
  const page = await context.newPage();
  await page.goto(url);
  await waitFor(page, "the menu", menuShown);
  const seen = [];
  const end = Date.now() + 75000;
  while (Date.now() < end) {
    const v = Number((await stored(page)).PlaySecondsToday || 0);
    if (!seen.length || seen[seen.length - 1].v !== v) seen.push({ at: Date.now() / 1000, v });
    await page.waitForTimeout(200);
  }
  const first = seen.find((s) => s.v > 0), last = seen[seen.length - 1];
  if (!first || last.at - first.at < 58)
    fail("a resting menu wrote its play time " + seen.length + " times in 75 s: " + JSON.stringify(seen));
  const counted = last.v - first.v, passed = last.at - first.at;
  if (Math.abs(counted - passed) > 2)
    fail(`a resting menu counted ${counted} s of play in ${passed.toFixed(1)} s`);
  console.log(`a resting menu counts real time: ${counted} s in ${passed.toFixed(1)} s`);
  await page.close();
}

// Two tabs at once, each with a switch of its own: both changes stay.
async function twoTabs(context, url) {
  const older = await context.newPage();
  await older.goto(url);
  await waitFor(older, "the menu in the first tab", menuShown);
  const newer = await context.newPage();
  await newer.goto(url);
  await waitFor(newer, "the menu in the second tab", menuShown);
  const flip = async (page, name) => {
    await press(page, named("SettingsButton")(await dump(page)));
    const button = await waitFor(page, "the " + name, named(name));
    const before = button.picture;
    await press(page, button);
    await waitFor(page, "the " + name + " to change", (s) => named(name)(s) && named(name)(s).picture !== before);
    await press(page, active(await dump(page), (o) => o.path.endsWith("/Close") && o.path.includes("SettingsPanel")));
    await waitFor(page, "the settings to close", (s) => !named(name)(s) && menuShown(s));
  };
  const countBefore = Number((await stored(newer)).PlaySecondsToday || 0);
  await flip(newer, "MusicSwitch");
  await flip(older, "SoundSwitch");  // the older tab writes after the newer one
  const after = await stored(newer);
  if (Number(after.PlaySecondsToday || 0) < countBefore)
    fail(`a tab lowered the day's count from ${countBefore} to ${after.PlaySecondsToday}`);
  // A third tab, opened once both have written, shows both switches off.
  for (const page of [older, newer])
    await page.waitForFunction(() => Module._sm_persisted() === 1, null, { timeout });
  const third = await context.newPage();
  await third.goto(url);
  await press(third, named("SettingsButton")(await waitFor(third, "the menu in a third tab", menuShown)));
  const panel = await waitFor(third, "the switches", (s) => named("SoundSwitch")(s) && named("MusicSwitch")(s) && s);
  const icons = [named("SoundSwitch")(panel).picture, named("MusicSwitch")(panel).picture];
  if (icons[0] !== "Textures/UI/SoundOff" || icons[1] !== "Textures/UI/MusicOff")
    fail("one tab undid the other's switch: a new tab shows " + icons.join(" and "));
  await third.close();
  console.log("two tabs: each switch stays, the count never goes down");
  await older.close();
  await newer.close();
}

// A store that does not read (cut off, overwritten) is kept under a second key.
async function damagedStore(browser, url) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 }, serviceWorkers: "block" });
  const damaged = '{"soundMode": {"kind": "int", "val';
  await context.addInitScript(([key, text]) => {
    if (!sessionStorage.getItem("damaged")) {
      sessionStorage.setItem("damaged", "1");
      localStorage.setItem(key, text);
    }
  }, [storeKey, damaged]);
  const page = await context.newPage();
  const said = [];
  page.on("console", (m) => said.push(m.text()));
  await page.goto(url);
  await waitFor(page, "the menu over a damaged store", menuShown);
  const aside = await page.evaluate((key) => localStorage.getItem(key + ".damaged"), storeKey);
  if (aside !== damaged) fail("the damaged store was not kept aside: " + aside);
  const fresh = await page.evaluate((key) => localStorage.getItem(key), storeKey);
  try { JSON.parse(fresh); } catch (e) { fail("the store was not started afresh: " + fresh); }
  const log = await page.evaluate(() => {
    try { return FS.readFile("/home/web_user/.local/share/shadow-match/log.txt", { encoding: "utf8" }); }
    catch (e) { return ""; }
  });
  if (!/Prefs: the page's store was damaged; kept it as shadow-match\.prefs\.damaged/.test(log + said.join("\n")))
    fail("neither the log nor the console says the store was kept aside");
  console.log("a damaged store is kept aside under a second key, and the log says so");
  await context.close();
}

async function main() {
  const { server, url } = await serve();
  const browser = await chromium.launch({ executablePath: browserPath, headless: true,
    args: ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--no-sandbox"] });
  try {
    const context = await browser.newContext({ viewport: { width: 1280, height: 720 }, serviceWorkers: "block" });
    await restingMenu(context, url);
    await twoTabs(context, url);
    await context.close();
    await damagedStore(browser, url);
    console.log("PASS: the page's settings hold across a resting minute, two tabs and a damaged store");
  } finally {
    await browser.close();
    server.kill();
  }
}

main().catch((e) => {
  if (process.env.SM_WEB_VERBOSE) console.error(e.stack);
  if (!process.exitCode) console.error("FAIL: " + e.message);
  process.exitCode = 1;
});
