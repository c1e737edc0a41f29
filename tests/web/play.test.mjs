// The page played in headless Chromium the way a child (and a parent) would, from the site as a
// host serves it: Debian's nginx with packaging/web/shadow-match.conf, on loopback.
//
// On a tablet (1024x768, touch): the menu comes up with a promotion from its feed and silent
// (the browser's autoplay rule: sound waits for the first touch); the screen shows what the
// scene says (screenshots checked against the pack cards' and pictures' own colours); the sound
// is switched off; a whole board is played by touch up to the balloons and the next board; the
// camera downloads its picture (the toast says so, and a second tap at once takes none). The
// page is installable (Chromium's own check) and its service worker keeps every file. Then the server goes away and the browser goes offline: a reload
// plays a board, with the sound still off and the promotion from its cache. Back online, a site
// rebuilt with one changed picture is picked up by one reload, with no file of the old build.
// On a phone held upright (390x844 at scale 3, French): the page speaks French, the menu shows
// one large card, the settings fit the width, and a whole board is played by dragging, the
// next one by taps alone. On the same phone, upright from the start, six minutes on: the
// board's interstitial has its X inside the window and a finger's size, and the X closes it.
//
// What the game shows is read from the scene dump the page exposes (Module._sm_scene_dump),
// through the DevTools protocol without a user gesture, so that only the test's touches count
// as the user's. Screenshots land in build/web/.
//
//   tests/web/run.sh            (builds the site first)
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { chromium } from "playwright-core";
import { checkHeaders, fail, root, servers as loopback } from "./site.mjs";

const webDir = process.env.SM_WEB_DIR || path.join(root, "build/web");
const siteDir = path.join(webDir, "site");
const browserPath = process.env.CHROMIUM || "/usr/bin/chromium";
const timeout = Number(process.env.SM_WEB_TIMEOUT_MS || 60000);
const work = fs.mkdtempSync(path.join(os.tmpdir(), "sm-web-test-"));
const { freePort, startNginx, startFeed, stage, rebuild } = loopback(work);
const step = (text) => console.log(text);


// --- the page, without gestures ----------------------------------------------------------
async function attach(page) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send("Runtime.enable");
  const errors = [];
  page.on("pageerror", (e) => { errors.push(e.message); if (process.env.SM_WEB_VERBOSE) console.log("page error: " + e.stack); });
  page.on("console", (m) => {
    if (process.env.SM_WEB_VERBOSE) console.log("page: " + m.text());
    // What the site's Content-Security-Policy refused (the browser says so here) fails the run.
    if (/Content Security Policy/i.test(m.text())) errors.push("CSP: " + m.text());
  });
  // Every AudioContext the page makes, to see when its sound may start.
  await page.addInitScript(() => {
    const Base = window.AudioContext || window.webkitAudioContext;
    if (!Base) return;
    window.smAudioContexts = [];
    const Counted = class extends Base { constructor(...a) { super(...a); window.smAudioContexts.push(this); } };
    window.AudioContext = window.webkitAudioContext = Counted;
  });
  return { page, cdp, errors };
}

// The page's value of an expression, read through DevTools with no user gesture (a script run
// by Playwright's own evaluate counts as one and would let sound start).
async function value(t, expression) {
  const r = await t.cdp.send("Runtime.evaluate",
    { expression, returnByValue: true, awaitPromise: true, userGesture: false });
  if (r.exceptionDetails) throw new Error(expression + ": " + r.exceptionDetails.text);
  return r.result.value;
}

async function dump(t) {
  let text = "";
  try {
    text = await value(t, `typeof Module !== "undefined" && Module.calledRun && Module._sm_scene_dump
      ? Module.UTF8ToString(Module._sm_scene_dump()) : ""`);
  } catch (e) { /* between pages */ }
  return text ? JSON.parse(text) : null;
}
const find = (scene, p) => scene && scene.objects.find((o) => o.path === p && o.active);
const active = (scene, test) => scene.objects.filter((o) => o.active && test(o));

async function waitFor(t, what, test) {
  const end = Date.now() + timeout;
  for (;;) {
    const scene = await dump(t);
    const found = scene && test(scene);
    if (found) return found;
    if (Date.now() > end) {
      // What the game showed instead, for whoever reads the failure.
      if (scene) fs.writeFileSync(path.join(webDir, "failed-scene.json"), JSON.stringify(scene, null, 1));
      await t.page.screenshot({ path: path.join(webDir, "screenshot-failed.png") }).catch(() => {});
      fail("timed out waiting for " + what + (scene ? " (the scene then: build/web/failed-scene.json)" : ""));
    }
    await new Promise((r) => setTimeout(r, 100));
  }
}

async function until(t, what, expression) {
  const end = Date.now() + timeout;
  for (;;) {
    const v = await value(t, expression).catch(() => null);
    if (v) return v;
    if (Date.now() > end) fail("timed out waiting for " + what);
    await new Promise((r) => setTimeout(r, 200));
  }
}

// From the dump's screen units (the canvas's own pixels) to CSS pixels of the page.
async function cssRect(t, rect) {
  const [x, y, w, h, cw, ch] = await value(t, `(() => { const b = Module.canvas.getBoundingClientRect();
    return [b.x, b.y, b.width, b.height, Module.canvas.width, Module.canvas.height]; })()`);
  const sx = w / cw, sy = h / ch;
  return [x + rect[0] * sx, y + rect[1] * sy, rect[2] * sx, rect[3] * sy];
}
const centre = (r) => ({ x: r[0] + r[2] / 2, y: r[1] + r[3] / 2 });

// Touches, as a finger makes them.
async function touch(t, type, points) {
  await t.cdp.send("Input.dispatchTouchEvent", {
    type, touchPoints: points.map((p) => ({ x: p.x, y: p.y, id: 1, radiusX: 4, radiusY: 4, force: 1 })) });
}
async function tap(t, scene, objectPath) {
  const o = find(scene, objectPath);
  if (!o) fail(objectPath + " is not on screen");
  const at = centre(await cssRect(t, o.screen));
  await touch(t, "touchStart", [at]);
  await t.page.waitForTimeout(60);
  await touch(t, "touchEnd", []);
}
async function drag(t, from, to) {
  await touch(t, "touchStart", [from]);
  for (let i = 1; i <= 20; i++) {
    await t.page.waitForTimeout(16);
    await touch(t, "touchMove", [{ x: from.x + (to.x - from.x) * i / 20, y: from.y + (to.y - from.y) * i / 20 }]);
  }
  await t.page.waitForTimeout(50);
  await touch(t, "touchEnd", []);
}

// --- what the screen shows -----------------------------------------------------------------
function assetFile(picture) {
  for (const ext of [".png", ".jpg"]) {
    const f = path.join(root, "assets", picture + ext);
    if (fs.existsSync(f)) return f;
  }
  fail("no asset for the picture " + picture);
}

// A screenshot in CSS pixels, taken through DevTools: Playwright's own gives the page a user
// activation, after which a browser lets sound start without any touch.
async function shoot(t, name) {
  const [w, h] = await value(t, "[innerWidth, innerHeight]");
  const { data } = await t.cdp.send("Page.captureScreenshot",
    { format: "png", clip: { x: 0, y: 0, width: w, height: h, scale: 1 } });
  const shot = Buffer.from(data, "base64");
  fs.writeFileSync(path.join(webDir, name), shot);
  return shot;
}

// A screenshot (CSS pixels) is a picture of the game: many colours, none covering almost all
// of it, and where the dump puts a picture the screen has that picture's own colours (the mean
// over its opaque pixels, the screen's mean over the same pixels).
async function checkScreen(t, lab, name, objects) {
  const shot = await shoot(t, `screenshot-${name}.png`);
  const rects = [];
  for (const o of objects) rects.push({ path: o.path, picture: o.picture, rect: await cssRect(t, o.screen),
    data: fs.readFileSync(assetFile(o.picture)).toString("base64"), type: assetFile(o.picture).endsWith(".jpg") ? "jpeg" : "png" });
  const r = await lab.evaluate(async ({ shot, rects }) => {
    const load = async (src) => { const i = new Image(); i.src = src; await i.decode(); return i; };
    const s = await load("data:image/png;base64," + shot);
    const c = new OffscreenCanvas(s.width, s.height).getContext("2d", { willReadFrequently: true });
    c.drawImage(s, 0, 0);
    const all = c.getImageData(0, 0, s.width, s.height).data;
    const counts = new Map();
    for (let i = 0; i < all.length; i += 4) {
      const k = (all[i] >> 4) << 8 | (all[i + 1] >> 4) << 4 | (all[i + 2] >> 4);
      counts.set(k, (counts.get(k) || 0) + 1);
    }
    const top = Math.max(...counts.values()) / (all.length / 4);
    const pictures = [];
    for (const p of rects) {
      const w = Math.max(1, Math.round(p.rect[2])), h = Math.max(1, Math.round(p.rect[3]));
      const x0 = Math.round(p.rect[0]), y0 = Math.round(p.rect[1]);
      const img = await load(`data:image/${p.type};base64,` + p.data);
      const pc = new OffscreenCanvas(w, h).getContext("2d", { willReadFrequently: true });
      pc.drawImage(img, 0, 0, w, h);
      const pic = pc.getImageData(0, 0, w, h).data;
      const a = [0, 0, 0], b = [0, 0, 0];
      let n = 0;
      for (let y = 0; y < h; y++) for (let x = 0; x < w; x++) {
        const sx = x0 + x, sy = y0 + y;
        if (sx < 0 || sy < 0 || sx >= s.width || sy >= s.height || pic[(y * w + x) * 4 + 3] < 250) continue;
        const i = (y * w + x) * 4, j = (sy * s.width + sx) * 4;
        for (let k = 0; k < 3; k++) { a[k] += pic[i + k]; b[k] += all[j + k]; }
        n++;
      }
      const mean = (v) => v.map((c) => Math.round(c / Math.max(1, n)));
      pictures.push({ path: p.path, picture: p.picture, own: mean(a), shown: mean(b), n,
        distance: Math.hypot(...mean(a).map((c, k) => c - mean(b)[k])) });
    }
    return { colours: counts.size, top, pictures };
  }, { shot: shot.toString("base64"), rects });
  if (r.colours < 64 || r.top > 0.7)
    fail(`the ${name} screenshot is not a picture of the game: ${r.colours} colours, the commonest on ${Math.round(r.top * 100)} %`);
  for (const p of r.pictures) {
    if (p.n < 100) fail(`${p.path} (${p.picture}) is off the screen`);
    if (p.distance > 40)
      fail(`the ${name} screenshot does not show ${p.picture} where the scene has ${p.path}: its own colour ` +
        `${p.own}, on the screen ${p.shown}`);
  }
  step(`the ${name} screen shows the game (${r.colours} colours; ${r.pictures.length} pictures in place)`);
}

// --- the game ----------------------------------------------------------------------------
const menuShown = (s) => s.scene === 1 && find(s, "Canvas/PackScroller/Content/PackButton0") &&
  find(s, "Canvas/SettingsButton") && s;
const items = (s) => active(s, (o) => /^Canvas\/Items\/Item\d+$/.test(o.path));
const stencils = (s) => active(s, (o) => o.path.startsWith("Canvas/StencilAreas/") && /\/Stencil\d+$/.test(o.path));
const pictureOf = (s, item) => (find(s, item.path + "/ItemImage") || {}).picture;
const balloons = (s) => active(s, (o) => /balloon/i.test(o.name) && o.screen);

// The board of the card pressed, once its pictures have flown in and settled.
async function openBoard(t, card) {
  await tap(t, await waitFor(t, "the menu", menuShown), card);
  let previous;
  return waitFor(t, "the board's pictures to settle", (s) => {
    if (s.scene !== 2 || !items(s).length || stencils(s).length !== items(s).length) return null;
    const at = JSON.stringify(items(s).map((i) => i.screen));
    const settled = at === previous;
    previous = at;
    return settled && s;
  });
}

// Every picture dragged by touch onto its own shadow, then the balloons and the next board.
async function playBoard(t, label, turn) {
  let scene = await dump(t);
  const count = items(scene).length;
  for (let n = 0; n < count; n++) {
    if (turn && n === 2) await turnMidBoard(t, turn);
    scene = await dump(t);
    const item = items(scene).find((i) => stencils(scene).some((st) => st.picture === pictureOf(scene, i)));
    if (!item) fail("no picture left with a shadow on the board");
    const picture = pictureOf(scene, item);
    const stencil = stencils(scene).find((st) => st.picture === picture);
    await drag(t, centre(await cssRect(t, find(scene, item.path + "/ItemImage").screen)),
      centre(await cssRect(t, stencil.screen)));
    await waitFor(t, picture + " to sit on its shadow", (s) =>
      !stencils(s).some((st) => st.picture === picture) && s);
  }
  step(`${label}: all ${count} pictures placed by touch`);
  await balloonsAndTheNextBoard(t, label);
}

// The same by taps alone, no finger held down: a picture tapped lifts and glows, its shadow
// tapped takes it.
async function playBoardByTaps(t, label) {
  let scene = await dump(t);
  const count = items(scene).length;
  for (let n = 0; n < count; n++) {
    scene = await dump(t);
    const item = items(scene).find((i) => stencils(scene).some((st) => st.picture === pictureOf(scene, i)));
    if (!item) fail("no picture left with a shadow on the board");
    const picture = pictureOf(scene, item);
    await tap(t, scene, item.path + "/ItemImage");
    scene = await waitFor(t, picture + " to lift and glow", (s) => {
      const glow = find(s, item.path + "/Glow");
      return glow && glow.active && s;
    });
    const stencil = stencils(scene).find((st) => st.picture === picture);
    await tap(t, scene, stencil.path);
    await waitFor(t, picture + " to fly to its shadow", (s) =>
      !stencils(s).some((st) => st.picture === picture) && s);
  }
  step(`${label}: all ${count} pictures placed by taps alone`);
  await balloonsAndTheNextBoard(t, label);
}

async function balloonsAndTheNextBoard(t, label) {
  await waitFor(t, "the balloons", (s) => balloons(s).length > 0);
  step(`${label}: balloons rise`);
  const width = await value(t, "Module.canvas.width");
  const next = await waitFor(t, "the next button", (s) => find(s, "Canvas/NextButton"));
  if (next.screen[0] < 0 || next.screen[0] + next.screen[2] > width) fail(`${label}: the next button is off the screen`);
  await waitFor(t, "the next board", (s) => s.scene === 2 && items(s).length &&
    stencils(s).length === items(s).length && s);
  step(`${label}: the next board comes`);
}

// The phone turned on its side and back, mid-board: the same board goes on.
async function turnMidBoard(t, [width, height]) {
  const pictures = (d) => items(d).map((o) => pictureOf(d, o)).join();
  const before = pictures(await dump(t));
  const turned = async (wide) => {
    await until(t, "the canvas to turn", `(Module.canvas.width > Module.canvas.height) === ${wide}`);
    await t.page.waitForTimeout(500);  // a few frames in the new shape
    return dump(t);
  };
  await t.page.setViewportSize({ width: height, height: width });
  const onItsSide = await turned(true);
  await t.page.screenshot({ path: path.join(webDir, "screenshot-phone-turned.png") });
  await t.page.setViewportSize({ width, height });
  const back = await turned(false);
  if (pictures(onItsSide) !== before || pictures(back) !== before) fail("turning the phone drew a new board");
  step("phone: turned on its side and back mid-board, the same board");
}

async function audioStates(t) {
  return value(t, "(window.smAudioContexts || []).map((a) => a.state)");
}

// --- the runs ----------------------------------------------------------------------------
const chromiumArgs = [
  // WebGL on the CPU: a headless machine has no GPU.
  "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--no-sandbox",
  // A browser's own rule for sound: none before the user's first gesture.
  "--autoplay-policy=document-user-activation-required",
  "--disable-background-networking", "--no-first-run", "--disable-sync",
];

async function tablet(url, lab, feed, port) {
  // A profile of its own, not incognito: Chromium installs no app from an incognito window.
  const context = await chromium.launchPersistentContext(path.join(work, "profile"), {
    executablePath: browserPath, headless: true, args: chromiumArgs, acceptDownloads: true,
    viewport: { width: 1024, height: 768 }, hasTouch: true, locale: "en-US" });
  try {
    const t = await attach(context.pages()[0] || await context.newPage());
    const started = Date.now();
    await t.page.goto(url);
    let scene = await waitFor(t, "the menu", menuShown);
    step(`tablet 1024x768: page load to menu ${Date.now() - started} ms`);
    if (await value(t, "document.documentElement.lang") !== "en") fail("the English page's <html lang> is not en");
    await waitFor(t, "the promotion from the feed", (s) => find(s, "Canvas/MoreGamesLoop/Promotion"));
    step("the promotion feed came through the browser's fetch");
    await checkScreen(t, lab, "menu", active(scene, (o) => /PackButton[0-2]$/.test(o.path) && o.picture));
    const before = await audioStates(t);
    if (before.some((s) => s === "running")) fail("sound runs before the first touch: " + before);

    // The first touch: the settings, and with it the sound.
    await tap(t, scene, "Canvas/SettingsButton");
    let sound = await waitFor(t, "the sound switch", (s) => s.objects.find((o) => o.path.endsWith("/SoundSwitch") && o.active));
    await until(t, "the sound to start with the first touch",
      "(window.smAudioContexts || []).length > 0 && window.smAudioContexts.every((a) => a.state === 'running')");
    step(`sound waits for the first touch (before it: ${JSON.stringify(before)}), then runs`);
    // The music comes behind the menu, in a file of its own, and plays once it is here.
    await until(t, "the music to play once it has come",
      `Module.smAudio && Object.values(Module.smAudio.channels).some((voices) =>
        voices.some((v) => v.main && v.src.loop && v.gain.gain.value > 0))`);
    step("the music, fetched behind the menu, plays");
    if (sound.picture !== "Textures/UI/SoundOn") fail("the sound starts as " + sound.picture);
    await tap(t, await dump(t), sound.path);
    sound = await waitFor(t, "the sound switch to show off",
      (s) => s.objects.find((o) => o.path === sound.path && o.picture === "Textures/UI/SoundOff"));
    // The star opens the game's rating page in a new tab (a page cannot start a browser),
    // once a grown-up has answered the sum.
    const rate = active(await dump(t), (o) => o.path.endsWith("/RateButton"))[0];
    if (!rate) fail("the settings have no rating button on screen");
    let tabs = 0;
    const count = () => ++tabs;
    context.on("page", count);
    await tap(t, await dump(t), rate.path);
    const task = await waitFor(t, "the sum for grown-ups",
      (s) => s.objects.find((o) => o.active && o.path.endsWith("/TaskText") && o.text));
    if (tabs !== 0) fail("the rating link opened before the sum was answered");
    const [a, b] = task.text.match(/\d+/g).map(Number);
    const opened = context.waitForEvent("page", { timeout });
    for (const digit of String(a + b)) {
      const key = active(await dump(t), (o) => o.path.endsWith("/Key" + digit))[0];
      await tap(t, await dump(t), key.path);
    }
    const ok = active(await dump(t), (o) => o.path.endsWith("/KeyOk"))[0];
    await tap(t, await dump(t), ok.path);
    await (await opened).close();
    context.off("page", count);
    step("the rating link opened a new tab after the sum");
    const close = active(await dump(t), (o) => o.path.endsWith("/Close") && o.path.includes("SettingsPanel"))[0];
    if (!close) fail("the settings have no close button on screen");
    await tap(t, await dump(t), close.path);
    await waitFor(t, "the settings to close",
      (s) => !s.objects.some((o) => o.path.endsWith("/SoundSwitch") && o.active) && menuShown(s));

    // A page cannot close its tab: the menu shows no door, and Escape asks nothing.
    if (active(await dump(t), (o) => o.path.endsWith("/QuitButton")).length)
      fail("the menu shows a door in a page, which cannot quit");
    await t.page.keyboard.press("Escape");
    await t.page.waitForTimeout(500);
    if (find(await dump(t), "Canvas/ExitWindow")) fail("Escape on the menu asked to leave");
    step("no door in the page, and Escape on the menu asks nothing");

    scene = await openBoard(t, "Canvas/PackScroller/Content/PackButton0");
    await checkScreen(t, lab, "board", items(scene).map((i) => find(scene, i.path + "/ItemImage")));
    await playBoard(t, "tablet");

    // The camera: the screenshot comes as a download, there being no pictures folder.
    const download = t.page.waitForEvent("download", { timeout });
    await tap(t, await dump(t), "Canvas/ButtonSaveScreenshot");
    const file = (await download).suggestedFilename();
    if (!/^ShadowMatch\d+\.png$/.test(file)) fail("the screenshot downloads as " + file);
    step("the camera downloaded " + file);
    // The toast says where the picture went, in the page's words; a tap at once takes none.
    await waitFor(t, "the toast to say the picture went to the downloads",
      (s) => find(s, "Toast/ToastText") && find(s, "Toast/ToastText").text === "The picture went to your downloads");
    let again = 0;
    const another = () => again++;
    t.page.on("download", another);
    await tap(t, await dump(t), "Canvas/ButtonSaveScreenshot");
    await t.page.waitForTimeout(1500);
    t.page.off("download", another);
    if (again) fail("a second tap on the camera within 3 s downloaded another picture");
    step("the toast says the picture went to the downloads; a second tap at once takes none");

    // Installable, by Chromium's own check, with its manifest and a worker controlling the page.
    await until(t, "the service worker to control the page",
      "navigator.serviceWorker.controller && navigator.serviceWorker.controller.scriptURL");
    const installable = await t.cdp.send("Page.getInstallabilityErrors");
    if (installable.installabilityErrors.length)
      fail("Chromium finds the page not installable: " + JSON.stringify(installable.installabilityErrors));
    const manifest = await t.cdp.send("Page.getAppManifest");
    if (manifest.errors.length) fail("the manifest has errors: " + JSON.stringify(manifest.errors));
    const m = JSON.parse(manifest.data);
    const sizes = m.icons.map((i) => `${i.sizes} ${i.purpose || "any"}`);
    for (const want of ["192x192 any", "512x512 any", "512x512 maskable"])
      if (!sizes.includes(want)) fail("the manifest has no icon " + want + ": " + sizes);
    if (m.display !== "fullscreen" || !m.short_name || !m.theme_color || !m.background_color || !m.start_url)
      fail("the manifest lacks display, short name, colours or start URL: " + manifest.data);
    for (const icon of m.icons) {
      const r = await fetch(new URL(icon.src, manifest.url));
      if (!r.ok || r.headers.get("content-type") !== "image/png") fail("the icon " + icon.src + " does not load");
    }
    const favicon = await fetch(new URL("favicon.ico", url));
    if (!favicon.ok) fail("/favicon.ico answers " + favicon.status);
    step("installable by Chromium's own check (manifest, icons, a service worker in control)");

    // Kept for offline: every file of the site in the worker's cache (the packs once fetched).
    const site = stage.current;
    const missing = `(async () => {
      const want = ${JSON.stringify(site.files.filter((f) => f !== "sw.js" && f !== "favicon.ico"))};
      const cache = await caches.open("shadow-match-${site.build}");
      const have = new Set((await cache.keys()).map((r) => new URL(r.url).pathname.slice(1)));
      return want.filter((f) => !have.has(f));
    })()`;
    for (const end = Date.now() + timeout; ;) {
      const left = await value(t, missing);
      if (!left.length) break;
      if (Date.now() > end) fail("the service worker did not keep " + left.join(", "));
      await t.page.waitForTimeout(200);
    }
    await until(t, "the preferences to be saved", "Module._sm_persisted() === 1");

    // Offline: no server at all, and the browser told so.
    await feed.stop();
    await servers.nginx.stop();
    await context.setOffline(true);
    await t.page.reload();
    scene = await waitFor(t, "the menu, offline", menuShown);
    step("offline: the reload shows the menu");
    await waitFor(t, "the promotion from its cache, offline", (s) => find(s, "Canvas/MoreGamesLoop/Promotion"));
    await tap(t, scene, "Canvas/SettingsButton");
    sound = await waitFor(t, "the sound switch", (s) => s.objects.find((o) => o.path.endsWith("/SoundSwitch") && o.active));
    if (sound.picture !== "Textures/UI/SoundOff") fail("offline, the sound switch shows " + sound.picture + ", not off");
    const close2 = active(await dump(t), (o) => o.path.endsWith("/Close") && o.path.includes("SettingsPanel"))[0];
    await tap(t, await dump(t), close2.path);
    await waitFor(t, "the settings to close", (s) => !s.objects.some((o) => o.path.endsWith("/SoundSwitch") && o.active) && menuShown(s));
    step("offline: the sound is still off and the promotion comes from its cache");
    await openBoard(t, "Canvas/PackScroller/Content/PackButton1");
    await playBoard(t, "offline");
    // The last pack of the list, which no earlier step opened: the worker kept it all the same.
    // Arrow taps bring its card into view, as a child would.
    await tap(t, await dump(t), "Canvas/HomeButton");
    const lastCard = (s) => {
      const cards = active(s, (o) => /\/PackButton\d+$/.test(o.path));
      return cards.sort((a, b) => +b.path.match(/\d+$/)[0] - +a.path.match(/\d+$/)[0])[0];
    };
    for (let taps = 0; ; taps++) {
      const s = await waitFor(t, "the menu", menuShown);
      if (!active(s, (o) => o.path === "Canvas/RightArrow").length) break;
      if (taps > 20) fail("the right arrow never hid");
      await tap(t, s, "Canvas/RightArrow");
      await t.page.waitForTimeout(500);
    }
    const last = lastCard(await dump(t));
    scene = await openBoard(t, last.path);
    const packOf = pictureOf(scene, items(scene)[0]) || "";
    if (!/\/Items[A-Za-z]+\//.test(packOf) || /\/Items(Animals|Farm)\//.test(packOf))
      fail("the last card opened a board of " + packOf);
    step("offline: the last card's pack, never opened before, opens from the worker's cache");
    await playBoard(t, "offline, the last pack");
    if (t.errors.length) fail("the page reported errors: " + t.errors.join("; "));

    // A rebuilt site, one picture changed, put in place of the old one in one step.
    await context.setOffline(false);
    // (The menu's background changed; staged first: nginx allows the staged page's script.)
    const rebuilt = rebuild(feed.url, "stage2", ["Textures/UI/MenuBackground.jpg"]);
    servers.nginx = await startNginx(port, path.join(work, "www"));
    await t.page.reload();
    await waitFor(t, "the menu of the rebuilt site", menuShown);
    const seen = await until(t, "the rebuilt page", `(() => typeof smBuild !== "undefined" && smBuild === "${rebuilt.site.build}" &&
      performance.getEntriesByType("resource").map((e) => new URL(e.name)).filter((u) => u.origin === location.origin)
        .map((u) => u.pathname.slice(1)))()`);
    const old = seen.filter((f) => !rebuilt.site.files.includes(f));
    if (old.length) fail("the rebuilt page loaded files that are not of its build: " + old);
    if (!seen.includes(rebuilt.changed[0])) fail("the rebuilt page did not load the changed file " + rebuilt.changed[0]);
    await until(t, "the new worker to keep the new build only", `(async () => {
      const names = await caches.keys();
      if (names.length !== 1 || names[0] !== "shadow-match-${rebuilt.site.build}") return false;
      const files = ${JSON.stringify(rebuilt.site.files)};
      const kept = (await (await caches.open(names[0])).keys()).map((r) => new URL(r.url).pathname.slice(1));
      return kept.every((f) => f === "" || files.includes(f));
    })()`);
    step(`a site rebuilt with one changed picture (${rebuilt.changed}) came with one reload, no old file with it`);
    if (t.errors.length) fail("the page reported errors: " + t.errors.join("; "));
  } finally {
    await context.close();
  }
}

// The menu's pack cards once they have stopped moving, and the one nearest the middle.
async function middleCard(t) {
  const width = await value(t, "Module.canvas.width");
  const cards = (s) => active(s, (o) => /\/PackButton\d+$/.test(o.path));
  const middle = (o) => Math.abs(o.screen[0] + o.screen[2] / 2 - width / 2);
  let previous;
  const scene = await waitFor(t, "the cards to settle", (s) => {
    const now = JSON.stringify(cards(s).map((o) => o.screen));
    const settled = previous === now;
    previous = now;
    return settled && s;
  });
  return { scene, width, card: cards(scene).reduce((a, b) => (middle(a) < middle(b) ? a : b)) };
}

// `soft`: a browser without WebGL, where the game draws on its software canvas.
async function phone(url, lab, soft = false) {
  const name = soft ? "phone-soft" : "phone";
  const browser = await chromium.launch({ executablePath: browserPath, headless: true,
    args: chromiumArgs.concat(soft ? ["--disable-webgl", "--disable-3d-apis"] : []) });
  try {
    const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3,
      isMobile: true, hasTouch: true, locale: "fr-FR" });
    const t = await attach(await context.newPage());
    await t.page.goto(url);
    await waitFor(t, "the menu", menuShown);
    const lang = await value(t, "document.documentElement.lang");
    if (lang !== "fr") fail("the French page's <html lang> is " + lang);
    // In France the menu first asks a parent about personalised ads: "no".
    await tap(t, await waitFor(t, "the consent window", (s) => find(s, "GDPRWnd/Card/No") && s), "GDPRWnd/Card/No");
    await waitFor(t, "the consent window to close", (s) => !find(s, "GDPRWnd") && menuShown(s));
    // Held upright the menu shows one large card; the settings fit the width.
    let { scene, card, width } = await middleCard(t);
    if (card.screen[2] < 0.7 * width) fail(`upright, the pack card is ${card.screen[2]} of ${width} pixels across`);
    await checkScreen(t, lab, name + "-menu", [card]);
    await tap(t, scene, "Canvas/SettingsButton");
    await waitFor(t, "the sound switch", (s) => s.objects.find((o) => o.path.endsWith("/SoundSwitch") && o.active));
    const panel = find(await dump(t), "Canvas/SettingsPanel/Card");
    if (!panel || panel.screen[0] < 0 || panel.screen[0] + panel.screen[2] > width)
      fail("upright, the settings window does not fit the width");
    await t.page.screenshot({ path: path.join(webDir, `screenshot-${name}-settings.png`) });
    const close = active(await dump(t), (o) => o.path.endsWith("/Close") && o.path.includes("SettingsPanel"))[0];
    await tap(t, await dump(t), close.path);
    await waitFor(t, "the settings to close", (s) => !s.objects.some((o) => o.path.endsWith("/SoundSwitch") && o.active) && menuShown(s));

    scene = await openBoard(t, card.path);
    for (const item of items(scene)) {
      const image = find(scene, item.path + "/ItemImage");
      if (image.screen[2] < 0.22 * width) fail(`upright, ${image.picture} is ${image.screen[2]} of ${width} pixels across`);
    }
    await checkScreen(t, lab, name + "-board", items(scene).map((i) => find(scene, i.path + "/ItemImage")));
    await playBoard(t, `phone 390x844 at scale 3${soft ? " without WebGL" : ""}`, [390, 844]);
    await playBoardByTaps(t, "phone 390x844 at scale 3");
    if (t.errors.length) fail("the page reported errors: " + t.errors.join("; "));
  } finally {
    await browser.close();
  }
}

// Without WebGL, at the other pixel ratios a phone has (the whole pass above plays at 3): the
// game drawn over the whole canvas and a tap landing on its control, seen on the consent's
// "Non" (a tap beside it does nothing) and on the menu's card where the scene has it.
const SOFT_SCALES = [1, 2];
async function softScales(url, lab) {
  const browser = await chromium.launch({ executablePath: browserPath, headless: true,
    args: chromiumArgs.concat(["--disable-webgl", "--disable-3d-apis"]) });
  try {
    for (const scale of SOFT_SCALES) {
      const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: scale,
        isMobile: true, hasTouch: true, locale: "fr-FR" });
      try {
        const t = await attach(await context.newPage());
        await t.page.goto(url);
        if (await value(t, `!!document.createElement("canvas").getContext("webgl")`)) fail("the browser gives WebGL all the same");
        const consent = await waitFor(t, "the consent window", (s) => find(s, "GDPRWnd/Card/No") && s);
        await tap(t, consent, "GDPRWnd/Card/No");
        await waitFor(t, `the consent window to close after a tap on "Non", at scale ${scale} without WebGL`,
          (s) => !find(s, "GDPRWnd") && menuShown(s));
        await checkScreen(t, lab, `phone-soft-x${scale}-menu`, [(await middleCard(t)).card]);
        if (t.errors.length) fail("the page reported errors: " + t.errors.join("; "));
        step(`phone 390x844 at scale ${scale} without WebGL: "Non" answered by a tap, the menu over the whole canvas`);
      } finally {
        await context.close();
      }
    }
  } finally {
    await browser.close();
  }
}

// A phone held upright from the first frame (390x844 at scale 3), its first run long ago and
// the pacing's minute gone: the board's interstitial (the simulated network's test ad) comes
// laid out for the upright window, its X inside it and large enough for a finger, and a tap
// on the X gives the board back.
async function phoneAd(url) {
  const browser = await chromium.launch({ executablePath: browserPath, headless: true, args: chromiumArgs });
  try {
    const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3,
      isMobile: true, hasTouch: true, locale: "en-US" });
    // A clock the test moves on: six minutes later the first run is past its ad-free minutes.
    await context.clock.install();
    const t = await attach(await context.newPage());
    await t.page.goto(url);
    await waitFor(t, "the menu", menuShown);
    await context.clock.fastForward("06:10");
    await tap(t, await waitFor(t, "the menu, six minutes on", menuShown), "Canvas/PackScroller/Content/PackButton0");
    const up = await waitFor(t, "the board's interstitial", (s) => s.scene === 2 && find(s, "AdCreative/Close") && s);
    const [x, y, w, h] = await cssRect(t, find(up, "AdCreative/Close").screen);
    const where = `${Math.round(x)},${Math.round(y)} ${Math.round(w)}x${Math.round(h)} CSS px`;
    if (x < 0 || y < 0 || x + w > 390 || y + h > 844) fail(`upright, the interstitial's X lies outside the window: ${where}`);
    if (Math.min(w, h) < 48) fail(`upright, the interstitial's X is smaller than a finger: ${where}`);
    await t.page.screenshot({ path: path.join(webDir, "screenshot-phone-interstitial.png") });
    step(`phone 390x844 upright from the start: the interstitial's X at ${where}, inside the window`);
    await t.page.waitForTimeout(1000);  // the ad's first moment takes no tap
    await tap(t, await dump(t), "AdCreative/Close");
    const scene = await waitFor(t, "the interstitial to close", (s) => s.scene === 2 && !find(s, "AdCreative") &&
      items(s).length && s);
    const item = items(scene).find((i) => stencils(scene).some((st) => st.picture === pictureOf(scene, i)));
    const picture = pictureOf(scene, item);
    await drag(t, centre(await cssRect(t, find(scene, item.path + "/ItemImage").screen)),
      centre(await cssRect(t, stencils(scene).find((st) => st.picture === picture).screen)));
    await waitFor(t, picture + " to sit on its shadow after the ad", (s) =>
      !stencils(s).some((st) => st.picture === picture) && s);
    step("phone: a tap on the X closed the interstitial, and the board plays on by touch");
    if (t.errors.length) fail("the page reported errors: " + t.errors.join("; "));
  } finally {
    await browser.close();
  }
}

// The page's first paint on a slow phone network (slow 4G: 1.6 Mbit/s, 150 ms), a second after
// navigation, long before the game's code has come: the page's own loading picture and its
// loading line in the page's language (German here), not a blank screen.
async function firstPaint(url, lab) {
  const browser = await chromium.launch({ executablePath: browserPath, headless: true, args: chromiumArgs });
  try {
    const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3,
      isMobile: true, hasTouch: true, locale: "de-DE", serviceWorkers: "block" });
    const t = await attach(await context.newPage());
    await t.cdp.send("Network.enable");
    await t.cdp.send("Network.setCacheDisabled", { cacheDisabled: true });
    await t.cdp.send("Network.emulateNetworkConditions", { offline: false, latency: 150,
      downloadThroughput: 1.6e6 / 8, uploadThroughput: 750e3 / 8 });
    await t.page.goto(url, { waitUntil: "commit" });
    await until(t, "a second after navigation", "performance.now() >= 1000");
    const shot = await shoot(t, "screenshot-first-paint-slow-4g.png");
    const words = await value(t, `(() => { const s = document.getElementById("status");
      return getComputedStyle(s).display === "none" ? "" : s.textContent; })()`);
    const { colours, top } = await lab.evaluate(async (png) => {
      const i = new Image();
      i.src = "data:image/png;base64," + png;
      await i.decode();
      const c = new OffscreenCanvas(i.width, i.height).getContext("2d", { willReadFrequently: true });
      c.drawImage(i, 0, 0);
      const all = c.getImageData(0, 0, i.width, i.height).data;
      const counts = new Map();
      for (let k = 0; k < all.length; k += 4) {
        const key = (all[k] >> 4) << 8 | (all[k + 1] >> 4) << 4 | (all[k + 2] >> 4);
        counts.set(key, (counts.get(key) || 0) + 1);
      }
      return { colours: counts.size, top: Math.max(...counts.values()) / (all.length / 4) };
    }, shot.toString("base64"));
    if (colours < 16 || top > 0.5)
      fail(`a second into a slow 4G load the page shows ${colours} colours, the commonest on ` +
        `${Math.round(top * 100)} % (build/web/screenshot-first-paint-slow-4g.png): no loading picture`);
    if (!/^Wird geladen…/.test(words)) fail(`a second into a slow 4G load the German page says "${words}"`);
    step(`a second into a slow 4G load: the loading picture (${colours} colours) and "${words}"`);
  } finally {
    await browser.close();
  }
}

const servers = {};
async function main() {
  if (!fs.existsSync(path.join(siteDir, "index.html")))
    fail(siteDir + "/index.html is missing: build the site with tools/web/build.sh");
  const feed = await startFeed();
  stage.current = stage(siteDir, "stage1", feed.url);
  const port = await freePort();
  servers.nginx = await startNginx(port, path.join(work, "www"));
  const url = `http://127.0.0.1:${port}/`;
  // The build's Brotli copy to a browser that takes it, its gzip one to one that does not.
  const wasm = url + stage.current.files.find((f) => f.endsWith(".wasm"));
  for (const [accepts, sent] of [["gzip, deflate, br", "br"], ["gzip", "gzip"]]) {
    const response = await fetch(wasm, { headers: { "Accept-Encoding": accepts } });
    const headers = response.headers;
    const bytes = (await response.arrayBuffer()).byteLength;
    if (headers.get("content-encoding") !== sent || !/immutable/.test(headers.get("cache-control")) ||
        headers.get("content-type") !== "application/wasm")
      fail(`nginx sends the game's wasm, to a browser taking ${accepts}, as ` +
        JSON.stringify(Object.fromEntries(headers)));
    // (Node's fetch decodes both: the bytes are the wasm's own.)
    if (bytes !== fs.statSync(path.join(siteDir, stage.current.files.find((f) => f.endsWith(".wasm")))).size)
      fail(`the wasm sent as ${sent} is not the build's`);
  }
  // The headers a careful host sends, on the page, the worker, the wasm and a pack.
  await checkHeaders(url, ["", "sw.js", stage.current.files.find((f) => f.endsWith(".wasm")),
    stage.current.files.find((f) => /^packs\/.*\.data$/.test(f))]);
  step("nginx sends the security headers with the page, the worker, the wasm and a pack");
  // As a host serves it: no dotfile of the folder, no file through a link.
  const www = path.join(work, "stage1");
  fs.writeFileSync(path.join(www, ".env"), "SECRET=1\n");
  fs.mkdirSync(path.join(www, ".git"), { recursive: true });
  fs.writeFileSync(path.join(www, ".git/config"), "[core]\n");
  fs.symlinkSync("/etc/passwd", path.join(www, "passwd"));
  for (const p of [".env", ".git/config", "passwd"]) {
    const code = execFileSync("curl", ["-s", "-o", "/dev/null", "-w", "%{http_code}", url + p]).toString();
    if (code !== "404") fail(`nginx answers /${p} with ${code}, not 404`);
  }
  step("nginx: dotfiles and a link out of the folder give 404");
  const lab = await chromium.launch({ executablePath: browserPath, headless: true, args: ["--no-sandbox"] });
  try {
    const labPage = await lab.newPage();
    await firstPaint(url, labPage);
    await tablet(url, labPage, feed, port);
    await phone(url, labPage);
    await phone(url, labPage, true);
    await softScales(url, labPage);
    await phoneAd(url);
  } finally {
    await lab.close();
    await feed.stop().catch(() => {});
    if (servers.nginx) await servers.nginx.stop();
    if (!process.env.SM_WEB_KEEP) fs.rmSync(work, { recursive: true, force: true });
  }
}

main().then(() => { if (!process.exitCode) console.log("PASS: the page plays, installed and offline"); },
  (e) => { if (!process.exitCode) { console.error("FAIL: " + e.message); process.exitCode = 1; } });
