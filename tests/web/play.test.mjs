// The browser build played in headless Chromium, the way a child would: the page loads from
// this machine to the menu (with a promotion from its feed), the sound is switched off, a pack card is pressed, a picture is
// dragged with the mouse onto its own shadow and sits there, and after a reload the sound
// switch is still off. What the game shows is read from the scene dump the page exposes
// (Module._sm_scene_dump); screenshots of the menu and the board land in build/web/. Then the
// same on a phone held upright, a whole board to the balloons.
//
//   tests/web/run.sh            (builds nothing: run tools/web/build.sh first)
import { spawn } from "node:child_process";
import { existsSync, readFileSync } from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
const webDir = process.env.SM_WEB_DIR || path.join(root, "build/web");
const browserPath = process.env.CHROMIUM || "/usr/bin/chromium";
const timeout = Number(process.env.SM_WEB_TIMEOUT_MS || 60000);

function fail(message) {
  console.error("FAIL: " + message);
  process.exitCode = 1;
  throw new Error(message);
}

// The loopback server of tools/serve-web, on a free port.
function serve() {
  return new Promise((resolve, reject) => {
    const server = spawn("python3", [path.join(root, "tools/serve-web"), "--port", "0",
      "--no-open", "--quiet", "--dir", webDir], { stdio: ["ignore", "pipe", "inherit"] });
    server.on("error", reject);
    server.on("exit", (code) => reject(new Error("tools/serve-web ended with " + code)));
    server.stdout.on("data", (chunk) => {
      const m = /(http:\/\/127\.0\.0\.1:\d+\/\S+)/.exec(chunk.toString());
      if (m) resolve({ server, url: m[1] });
    });
  });
}

// The live scene: {scene, objects: [{path, active, screen: [x, y, w, h], picture, text}]}.
async function dump(page) {
  const text = await page.evaluate(() =>
    typeof Module !== "undefined" && Module.calledRun && Module._sm_scene_dump
      ? Module.UTF8ToString(Module._sm_scene_dump()) : "");
  return text ? JSON.parse(text) : null;
}
const find = (scene, p) => scene && scene.objects.find((o) => o.path === p && o.active);

async function waitFor(page, what, test) {
  const end = Date.now() + timeout;
  for (;;) {
    const scene = await dump(page);
    const found = scene && test(scene);
    if (found) return found;
    if (Date.now() > end) fail("timed out waiting for " + what);
    await page.waitForTimeout(100);
  }
}

// From the dump's screen units (the canvas's own pixels) to the page's CSS pixels: the centre.
async function toPage(page, scene, rect) {
  const box = await page.locator("#canvas").boundingBox();
  const [w, h] = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
  const sx = box.width / w, sy = box.height / h;
  return { x: box.x + (rect[0] + rect[2] / 2) * sx, y: box.y + (rect[1] + rect[3] / 2) * sy };
}

async function press(page, scene, objectPath) {
  const o = find(scene, objectPath);
  if (!o) fail(objectPath + " is not on screen");
  const at = await toPage(page, scene, o.screen);
  await page.mouse.click(at.x, at.y);
}

const menuShown = (s) => find(s, "Canvas/PackScroller/Content/PackButton0") &&
  find(s, "Canvas/SettingsButton") && s;

async function openSettings(page) {
  await press(page, await waitFor(page, "the menu", menuShown), "Canvas/SettingsButton");
  return waitFor(page, "the sound switch",
    (s) => s.objects.find((o) => o.path.endsWith("/SoundSwitch") && o.active));
}

// A phone held upright (390 × 844 CSS pixels, three device pixels each): the menu shows one
// large card, the settings fit the width, and a whole board is played with the finger's path
// of the mouse, to the balloons; screenshots of each land in build/web/.
async function playUpright(browser, url) {
  const page = await browser.newPage({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3 });
  try {
    await page.goto(url);
    let scene = await waitFor(page, "the upright menu", menuShown);
    const [width] = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
    const cards = (s) => s.objects.filter((o) => o.active && /\/PackButton\d+$/.test(o.path));
    const middle = (o) => Math.abs(o.screen[0] + o.screen[2] / 2 - width / 2);
    // The cards slide in and settle on a step.
    let previous;
    scene = await waitFor(page, "the cards to settle", (s) => {
      const now = JSON.stringify(cards(s).map((o) => o.screen));
      const settled = previous === now;
      previous = now;
      return settled && s;
    });
    const card = cards(scene).reduce((a, b) => (middle(a) < middle(b) ? a : b));
    if (card.screen[2] < 0.7 * width)
      fail(`upright, the pack card is ${card.screen[2]} of ${width} pixels across`);
    await page.screenshot({ path: path.join(webDir, "screenshot-upright-menu.png") });
    console.log(`upright: one pack card ${Math.round(100 * card.screen[2] / width)} % of the width`);

    await openSettings(page);
    const panel = (await dump(page)).objects.find((o) => o.active && o.path === "Canvas/SettingsPanel/Card");
    if (!panel || panel.screen[0] < 0 || panel.screen[0] + panel.screen[2] > width)
      fail("upright, the settings window does not fit the width");
    await page.screenshot({ path: path.join(webDir, "screenshot-upright-settings.png") });
    const close = (await dump(page)).objects.find((o) => o.active && o.path.endsWith("/Close") &&
      o.path.includes("SettingsPanel"));
    await press(page, await dump(page), close.path);
    scene = await waitFor(page, "the settings to close",
      (s) => !s.objects.some((o) => o.path.endsWith("/SoundSwitch") && o.active) && menuShown(s));

    await press(page, scene, card.path);
    const items = (s) => s.objects.filter((o) => o.active && /^Canvas\/Items\/Item\d+$/.test(o.path));
    const imageOf = (s, item) => find(s, item.path + "/ItemImage") || {};
    const stencilFor = (s, picture) => s.objects.find((o) => o.active &&
      o.path.startsWith("Canvas/StencilAreas/") && /\/Stencil\d+$/.test(o.path) && o.picture === picture);
    previous = undefined;
    scene = await waitFor(page, "the upright board to settle", (s) => {
      const now = items(s).length ? JSON.stringify(items(s).map((o) => o.screen)) : null;
      const settled = now && previous === now;
      previous = now;
      return settled && s;
    });
    for (const item of items(scene))
      if (imageOf(scene, item).screen[2] < 0.22 * width)
        fail(`upright, ${imageOf(scene, item).picture} is ${imageOf(scene, item).screen[2]} of ${width} pixels across`);
    await page.screenshot({ path: path.join(webDir, "screenshot-upright-board.png") });
    let placed = 0;
    for (const item of items(scene)) {
      if (placed === 2) {
        // The phone turned on its side and back, mid-board: the same board goes on.
        const pictures = (d) => items(d).map((o) => imageOf(d, o).picture).join();
        const before = pictures(await dump(page));
        const turned = async (wide) => {
          await page.waitForFunction((w) => (Module.canvas.width > Module.canvas.height) === w,
            wide, { timeout });
          await page.waitForTimeout(500);  // a few frames in the new shape
          return dump(page);
        };
        await page.setViewportSize({ width: 844, height: 390 });
        const onItsSide = await turned(true);
        await page.screenshot({ path: path.join(webDir, "screenshot-upright-turned.png") });
        await page.setViewportSize({ width: 390, height: 844 });
        const back = await turned(false);
        if (pictures(onItsSide) !== before) fail("turning the phone drew a new board");
        if (pictures(back) !== before) fail("turning the phone drew a new board");
        console.log("upright: turned on its side and back mid-board, the same board");
      }
      const s = await dump(page);
      const picture = imageOf(s, item).picture;
      const stencil = stencilFor(s, picture);
      if (!stencil) fail("upright, no shadow for " + picture);
      const from = await toPage(page, s, find(s, item.path).screen);
      const to = await toPage(page, s, stencil.screen);
      await page.mouse.move(from.x, from.y);
      await page.mouse.down();
      await page.mouse.move(to.x, to.y, { steps: 20 });
      await page.mouse.up();
      await waitFor(page, "upright, " + picture + " to sit on its shadow",
        (d) => !stencilFor(d, picture) && d);
      ++placed;
    }
    await waitFor(page, "the balloons", (s) => s.objects.some((o) => o.active && /Balloon$/.test(o.path)));
    const next = await waitFor(page, "the next button", (s) => find(s, "Canvas/NextButton"));
    if (next.screen[0] < 0 || next.screen[0] + next.screen[2] > width)
      fail("upright, the next button is off the screen");
    await page.screenshot({ path: path.join(webDir, "screenshot-upright-finished.png") });
    console.log("upright: a whole board played to the balloons");
  } finally {
    await page.close();
  }
}

async function main() {
  if (!existsSync(path.join(webDir, "shadow-match.html")))
    fail(webDir + "/shadow-match.html is missing: build it with tools/web/build.sh");
  const { server, url } = await serve();
  const browser = await chromium.launch({
    executablePath: browserPath,
    headless: true,
    // WebGL on the CPU: a headless machine has no GPU.
    args: ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--no-sandbox"],
  });
  try {
    const page = await browser.newPage({ viewport: { width: 1280, height: 720 } });
    const errors = [];
    page.on("pageerror", (e) => errors.push(e.message));
    page.on("console", (m) => { if (process.env.SM_WEB_VERBOSE) console.log("page: " + m.text()); });

    // The promotion feed, from a server of its own (answered here): the page is started with
    // its address, and the feed is an XML property list with a picture in it, as the real
    // server sends. The browser's fetch brings it, so the server must allow the page (CORS).
    const promoPicture = readFileSync(path.join(root, "tools/promo-server/sample/more.png"));
    const feed = `<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict>
  <key>ImageInterstitialFrequency</key><integer>2</integer>
  <key>image</key><string>${promoPicture.toString("base64")}</string>
  <key>actionUrl</key><string>https://example.org/apps/zoo-puzzle</string>
</dict></plist>`;
    await page.route("**/shadow-match.html", async (route) => {
      const response = await route.fetch();
      const body = (await response.text()).replace('var args = ["--renderer"',
        'var args = ["--promo-url", "https://promo.test", "--renderer"');
      await route.fulfill({ response, body });
    });
    await page.route((u) => u.host === "promo.test", (route) => route.fulfill({
      status: 200, contentType: "application/xml", body: feed,
      headers: { "Access-Control-Allow-Origin": "*" } }));

    const started = Date.now();
    await page.goto(url);
    let scene = await waitFor(page, "the menu", menuShown);
    const menuMs = Date.now() - started;
    console.log(`page load to menu: ${menuMs} ms`);
    await waitFor(page, "the promotion from the feed", (s) => find(s, "Canvas/MoreGamesLoop/Promotion"));
    console.log("the promotion feed came through the browser's fetch");
    await page.screenshot({ path: path.join(webDir, "screenshot-menu.png") });


    // The sound switch: on at first, off after a press.
    let sound = await openSettings(page);
    // Browsers start sound only after the user's first gesture: this press was it.
    const audio = await page.evaluate(() => Module.smAudio && Module.smAudio.ctx &&
      Module.smAudio.ctx.state);
    if (audio !== "running") fail("the sound did not start with the first press: " + audio);
    if (sound.picture !== "Textures/UI/SoundOn") fail("the sound starts as " + sound.picture);
    await press(page, await dump(page), sound.path);
    sound = await waitFor(page, "the sound switch to show off",
      (s) => s.objects.find((o) => o.path === sound.path && o.picture === "Textures/UI/SoundOff"));
    // The star opens the game's rating page, in a new tab: a page cannot start a browser.
    const rate = (await dump(page)).objects.find((o) => o.active && o.path.endsWith("/RateButton"));
    if (!rate) fail("the settings have no rating button on screen");
    const opened = page.context().waitForEvent("page", { timeout });
    await press(page, await dump(page), rate.path);
    const tab = await opened;
    console.log("the rating link opened a new tab");
    await tab.close();

    // Closing the settings with the card's own button.
    const close = (await dump(page)).objects.find((o) => o.active && o.path.endsWith("/Close") &&
      o.path.includes("SettingsPanel"));
    if (!close) fail("the settings have no close button on screen");
    await press(page, await dump(page), close.path);
    scene = await waitFor(page, "the settings to close",
      (s) => !s.objects.some((o) => o.path.endsWith("/SoundSwitch") && o.active) && menuShown(s));

    // A page cannot close its tab: the menu shows no door, and Escape asks nothing.
    if ((await dump(page)).objects.some((o) => o.active && o.path.endsWith("/QuitButton")))
      fail("the menu shows a door in a page, which cannot quit");
    await page.keyboard.press("Escape");
    await page.waitForTimeout(500);
    if (find(await dump(page), "Canvas/ExitWindow")) fail("Escape on the menu asked to leave");
    console.log("no door in the page, and Escape on the menu asks nothing");

    // A pack card, then the board.
    const pressed = Date.now();
    await press(page, scene, "Canvas/PackScroller/Content/PackButton0");
    const items = (s) => s.objects.filter((o) => o.active && /^Canvas\/Items\/Item\d+$/.test(o.path));
    const pictureOf = (s, item) => (find(s, item.path + "/ItemImage") || {}).picture;
    const stencilFor = (s, picture) => s.objects.find((o) => o.active &&
      o.path.startsWith("Canvas/StencilAreas/") && /\/Stencil\d+$/.test(o.path) && o.picture === picture);
    scene = await waitFor(page, "the board", (s) => items(s).length > 0 && s);
    console.log(`pack card to board: ${Date.now() - pressed} ms`);
    // The pictures fly in and settle: wait until two dumps agree on where the first one is.
    let item, picture, stencil, previous;
    scene = await waitFor(page, "the pictures to settle", (s) => {
      const first = items(s)[0];
      const settled = first && previous && JSON.stringify(first.screen) === JSON.stringify(previous);
      previous = first && first.screen;
      return settled && s;
    });
    item = items(scene)[0];
    picture = pictureOf(scene, item);
    stencil = stencilFor(scene, picture);
    if (!stencil) fail("no shadow on the board for " + picture);
    await page.screenshot({ path: path.join(webDir, "screenshot-board.png") });

    // The drag, with the mouse: down on the picture, over in small steps, up on its shadow.
    const from = await toPage(page, scene, item.screen), to = await toPage(page, scene, stencil.screen);
    await page.mouse.move(from.x, from.y);
    await page.mouse.down();
    await page.mouse.move(to.x, to.y, { steps: 25 });
    await page.mouse.up();
    // Placed: its shadow is gone and the picture sits where the shadow was.
    scene = await waitFor(page, picture + " to sit on its shadow", (s) => {
      if (stencilFor(s, picture)) return null;
      const image = find(s, item.path + "/ItemImage");
      if (!image) return null;
      const cx = image.screen[0] + image.screen[2] / 2, cy = image.screen[1] + image.screen[3] / 2;
      const sx = stencil.screen[0] + stencil.screen[2] / 2, sy = stencil.screen[1] + stencil.screen[3] / 2;
      return Math.hypot(cx - sx, cy - sy) < 0.1 * find(s, "Canvas").screen[2] && s;
    });
    console.log(`placed ${picture} by dragging it with the mouse`);
    await page.screenshot({ path: path.join(webDir, "screenshot-placed.png") });

    // The camera: the screenshot comes as a download, there being no pictures folder.
    const download = page.waitForEvent("download", { timeout });
    await press(page, scene, "Canvas/ButtonSaveScreenshot");
    const file = (await download).suggestedFilename();
    if (!/^ShadowMatch\d+\.png$/.test(file)) fail("the screenshot downloads as " + file);
    console.log("the camera downloaded " + file);

    // Saved before the reload: the page says when IndexedDB has the data dir.
    await page.waitForFunction(() => Module._sm_persisted() === 1, null, { timeout });
    await page.reload();
    sound = await openSettings(page);
    if (sound.picture !== "Textures/UI/SoundOff")
      fail("after a reload the sound switch shows " + sound.picture + ", not off");
    console.log("after a reload the sound is still off");
    if (errors.length) fail("the page reported errors: " + errors.join("; "));
    await playUpright(browser, url);
  } finally {
    await browser.close();
    server.kill();
  }
}

main().then(() => { if (!process.exitCode) console.log("PASS: the browser build plays"); },
  (e) => { if (!process.exitCode) { console.error("FAIL: " + e.message); process.exitCode = 1; } });
