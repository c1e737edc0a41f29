// The browsers a test plays the page in, each behind the same few calls: open a page at a size,
// evaluate an expression without a user gesture, tap as a finger, take a screenshot.
//   engine.check()  -> null, or why the engine cannot start here
//   engine.open(url, {width, height, scale, locale, touch}) -> page
//   page.eval(expression), page.tap(x, y) (CSS pixels), page.screenshot() -> PNG,
//   page.drag([{x, y}, ...]) (CSS pixels: down at the first point, through each about 16 ms
//     apart, up at the last), page.reload() and page.goto(url) (each until the load event),
//   page.shotScale(geometry) (screenshot pixels per CSS pixel), page.close(),
//   page.violations (what the page's Content-Security-Policy refused)
import fs from "node:fs";

const chromiumPath = process.env.CHROMIUM || "/usr/bin/chromium";
export const chromiumArgs = [
  // WebGL on the CPU: a headless machine has no GPU.
  "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--no-sandbox",
  // A browser's own rule for sound: none before the user's first gesture.
  "--autoplay-policy=document-user-activation-required",
  "--disable-background-networking", "--no-first-run", "--disable-sync",
];

const chromium = {
  name: "chromium",
  browser: null,
  async check() {
    if (!fs.existsSync(chromiumPath)) return `chromium is missing at ${chromiumPath} (tools/install-deps.sh --web)`;
    return null;
  },
  async open(url, { width, height, scale = 1, locale = "en-US", touch = true, args = [] }) {
    const { chromium: pw } = await import("playwright-core");
    this.browser = this.browser || await pw.launch({ executablePath: chromiumPath, headless: true,
      args: chromiumArgs.concat(args) });
    const context = await this.browser.newContext({ viewport: { width, height }, deviceScaleFactor: scale,
      isMobile: touch && scale > 1, hasTouch: touch, locale });
    const page = await context.newPage();
    // What the page's Content-Security-Policy refused: the browser says so on the console.
    const violations = [];
    page.on("console", (m) => { if (/Content Security Policy/i.test(m.text())) violations.push(m.text()); });
    const cdp = await context.newCDPSession(page);
    await cdp.send("Runtime.enable");
    await page.goto(url);
    const touchEvent = (type, points) => cdp.send("Input.dispatchTouchEvent",
      { type, touchPoints: points.map((p) => ({ x: p.x, y: p.y, id: 1, radiusX: 4, radiusY: 4, force: 1 })) });
    return {
      page, context, cdp, violations,
      async eval(expression) {
        const r = await cdp.send("Runtime.evaluate", { expression, returnByValue: true, awaitPromise: true, userGesture: false });
        if (r.exceptionDetails) throw new Error(expression.slice(0, 60) + ": " + r.exceptionDetails.text);
        return r.result.value;
      },
      async tap(x, y) {
        await touchEvent("touchStart", [{ x, y }]);
        await page.waitForTimeout(60);
        await touchEvent("touchEnd", []);
      },
      async drag(points) {
        await touchEvent("touchStart", [points[0]]);
        for (const p of points.slice(1)) {
          await page.waitForTimeout(16);
          await touchEvent("touchMove", [p]);
        }
        await page.waitForTimeout(50);
        await touchEvent("touchEnd", []);
      },
      reload: () => page.reload({ waitUntil: "load" }),
      goto: (to) => page.goto(to, { waitUntil: "load" }),
      screenshot: () => page.screenshot(),
      shotScale: (g) => g.dpr,
      close: () => context.close(),
    };
  },
  async stop() {
    if (this.browser) await this.browser.close();
    this.browser = null;
  },
};

export const engines = { chromium };
