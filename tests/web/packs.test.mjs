// The picture packs of the page, each a file fetched behind the menu: a card pressed while its
// pack cannot be fetched says so and can be pressed again; pressed while the pack is on its
// way, the card says it is loading and the board opens when the pack is here.
// The offline copy keeps every pack: a worker that comes only after the page's own fetches of
// the packs failed keeps them all the same, the page asking it to; and a server that answers
// with its error page after one visit gets no say: the page starts and plays from its copy.
//
//   tests/web/run.sh            (runs this after play.test.mjs)
import fs from "node:fs";
import { createServer } from "node:http";
import path from "node:path";
import { chromium } from "playwright-core";
import { active, browserPath, dump, fail, press, root, serve, timeout, waitFor, webDir } from "./served.mjs";

const card = "Canvas/PackScroller/Content/PackButton2";  // the third pack, Sea
const cardShown = (s) => s.scene === 1 && active(s, (o) => o.path === card) && s;
const captionSays = (text) => (s) => active(s, (o) => o.path.startsWith(card + "/") && o.text === text);
const message = (s) => active(s, (o) => o.path.includes("MessageWindow") && /internet/i.test(o.text || ""));

async function main() {
  const { server, url } = await serve();
  const browser = await chromium.launch({ executablePath: browserPath, headless: true,
    args: ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--no-sandbox"] });
  try {
    // No service worker here: its own fetches (it keeps every pack) would pass the routes below.
    const page = await browser.newPage({ viewport: { width: 1280, height: 720 }, serviceWorkers: "block" });
    const errors = [];
    page.on("pageerror", (e) => errors.push(e.message));
    // The Sea pack: first the network fails, then it answers, slowly.
    let mode = "fail";
    await page.route("**/packs/Sea*.data", async (route) => {
      if (mode === "fail") return route.abort("internetdisconnected");
      await new Promise((r) => setTimeout(r, 1500));
      return route.continue();
    });
    await page.goto(url);
    let scene = await waitFor(page, "the menu", cardShown);

    await press(page, active(scene, (o) => o.path === card));
    scene = await waitFor(page, "the menu to say the pack could not be fetched",
      (s) => message(s) && s);
    if (scene.scene !== 1) fail("a pack that could not be fetched left the menu");
    console.log("a pack that cannot be fetched: the menu says so");
    await press(page, active(scene, (o) => o.path.includes("MessageWindow") && o.path.endsWith("/Close")));
    await waitFor(page, "the message to close", (s) => !message(s) && s);

    mode = "slow";
    scene = await dump(page);
    await press(page, active(scene, (o) => o.path === card));
    await waitFor(page, "the card to say it is loading", captionSays("Loading..."));
    console.log("pressed again while the pack comes: the card says it is loading");
    await waitFor(page, "the pack's board", (s) => s.scene === 2 &&
      active(s, (o) => (o.picture || "").includes("ItemsSea")));
    console.log("the pack arrived and its board opened");
    if (errors.length) fail("the page reported errors: " + errors.join("; "));
    console.log("PASS: the picture packs come when asked, and say so when they cannot");
    await offlineCopy(browser, url, server);
  } finally {
    await browser.close();
    server.kill();
  }
}

// A server in the site's place that answers everything with its error page.
function failingServer(port) {
  return new Promise((resolve, reject) => {
    const s = createServer((req, res) => {
      res.writeHead(500, { "Content-Type": "text/html" });
      res.end("<!doctype html><title>500</title><h1>Internal Server Error</h1>");
    });
    s.on("error", reject);
    s.listen(port, "127.0.0.1", () => resolve(s));
  });
}

async function offlineCopy(browser, url, server) {
  const packs = fs.readdirSync(path.join(webDir, "site/packs")).filter((f) => f.endsWith(".data"));
  if (!packs.length) fail("the site has no packs");
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
  try {
    const page = await context.newPage();
    const errors = [];
    page.on("pageerror", (e) => errors.push(e.message));
    // The page's own fetches of the packs fail (the worker's are its own, not routed here)...
    let refused = 0;
    await page.route("**/packs/*.data", (route) => {
      refused++;
      return route.abort("internetdisconnected");
    });
    // ...and the worker comes only after them, as a slow first install would.
    await page.addInitScript(() => {
      const workers = navigator.serviceWorker;
      const register = workers.register.bind(workers);
      workers.register = (...args) =>
        new Promise((resolve) => { window.smLetTheWorkerIn = () => resolve(register(...args)); });
    });
    await page.goto(url);
    await waitFor(page, "the menu", cardShown);
    for (const end = Date.now() + timeout; refused < packs.length;) {
      if (Date.now() > end) fail(`the page asked for ${refused} of ${packs.length} packs`);
      await page.waitForTimeout(50);
    }
    await page.waitForFunction(() => typeof window.smLetTheWorkerIn === "function", null, { timeout });
    await page.evaluate(() => window.smLetTheWorkerIn());
    const missing = `(async () => {
      const want = ${JSON.stringify(packs.map((f) => "packs/" + f))};
      const names = (await caches.keys()).filter((n) => n.startsWith("shadow-match-"));
      if (names.length !== 1) return want;
      const have = new Set((await (await caches.open(names[0])).keys()).map((r) => new URL(r.url).pathname.slice(1)));
      return want.filter((f) => !have.has(f));
    })()`;
    for (const end = Date.now() + timeout; ;) {
      const left = await page.evaluate(missing);
      if (!left.length) break;
      if (Date.now() > end) fail("the worker did not keep " + left.join(", ") + " (the page's own fetches of them failed)");
      await page.waitForTimeout(200);
    }
    console.log(`the worker kept all ${packs.length} packs, the page having asked it`);

    // The server now answers every request with a 500 error page.
    server.kill();
    await new Promise((r) => (server.exitCode !== null || server.signalCode ? r() : server.once("exit", r)));
    const broken = await failingServer(Number(new URL(url).port));
    try {
      await page.unroute("**/packs/*.data");
      await page.reload();
      let scene = await waitFor(page, "the menu from the kept copy, the server answering 500", cardShown);
      await press(page, active(scene, (o) => o.path === card));
      await waitFor(page, "the Sea board from the kept copy", (s) => s.scene === 2 &&
        active(s, (o) => (o.picture || "").includes("ItemsSea")));
      if (errors.length) fail("the page reported errors: " + errors.join("; "));
      console.log("the server answering 500: the page starts and plays from its kept copy");
    } finally {
      broken.close();
    }
  } finally {
    await context.close();
  }
}

main().catch((e) => {
  if (process.env.SM_WEB_VERBOSE) console.error(e.stack);
  if (!process.exitCode) console.error("FAIL: " + e.message);
  process.exitCode = 1;
});
