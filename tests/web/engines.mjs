// The browsers a test plays the page in, each behind the same few calls: open a page at a size,
// evaluate an expression without a user gesture, tap as a finger, take a screenshot.
//   engine.check()  -> null, or why the engine cannot start here
//   engine.open(url, {width, height, scale, locale, touch}) -> page
//   page.eval(expression), page.tap(x, y) (CSS pixels), page.screenshot() -> PNG,
//   page.drag([{x, y}, ...]) (CSS pixels: down at the first point, through each about 16 ms
//     apart, up at the last), page.reload() and page.goto(url) (each until the load event),
//   page.shotScale(geometry) (screenshot pixels per CSS pixel), page.close(),
//   page.violations (what the page's Content-Security-Policy refused)
import { execFileSync, spawn } from "node:child_process";
import fs from "node:fs";
import net from "node:net";
import os from "node:os";
import path from "node:path";
import { freePort } from "./site.mjs";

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

// WebKitGTK (the engine of every browser on an iPhone or iPad), through Debian's WebKitWebDriver
// and its MiniBrowser, under the X display there is or an Xvfb of its own. Each page is a
// browser of its own: the scale and the language are the browser process's (GDK_SCALE, LANG).
// What it cannot do here:
//   - touch: WebDriver's touch pointer arrives as mouse events (the page sees pointerType
//     "mouse" and no touch points), so taps and drags are a mouse's;
//   - no network throttling or offline switch: "offline" is the server stopped;
//   - no console for WebDriver (nor BiDi): what the page's Content-Security-Policy refused is
//     heard by a "securitypolicyviolation" listener the engine adds with every script it runs,
//     so a refusal before the first is missed unless the page served starts one of its own
//     under the same name, window.smViolations (engines.test.mjs serves such a page);
//   - no way to run a script before the page's own: the same holds for all that happens while
//     it loads;
//   - no favicon is fetched (MiniBrowser shows none), so an img-src refusal of it is not seen.
const webkitDriver = "/usr/bin/WebKitWebDriver";
const miniBrowser = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser";

function waitForPort(port, ms) {
  const end = Date.now() + ms;
  return new Promise((resolve, reject) => {
    const attempt = () => {
      const s = net.connect(port, "127.0.0.1", () => { s.end(); resolve(); });
      s.on("error", () => Date.now() > end ? reject(new Error(`nothing answers on port ${port}`)) : setTimeout(attempt, 50));
    };
    attempt();
  });
}

// WebKit takes the page's language (navigator.language) from the process's C locale, which
// glibc sets only for a locale compiled on this machine: each is compiled once into a folder of
// the tests' own (LOCPATH), from Debian's locale sources (a region glibc has no locale for, as
// ru-LV, takes its language's own).
function compiledLocale(locale) {
  const dir = path.join(os.tmpdir(), `shadow-match-locales-${process.getuid()}`);
  const name = locale.replace("-", "_") + ".UTF-8";
  if (fs.existsSync(path.join(dir, name, "LC_CTYPE"))) return { dir, name };
  const sources = "/usr/share/i18n/locales";
  const [lang] = locale.split("-");
  const source = [locale.replace("-", "_"), `${lang}_${lang.toUpperCase()}`].find((s) => fs.existsSync(path.join(sources, s)));
  if (!source) throw new Error(`no locale source for ${locale} in ${sources} (tools/install-deps.sh --web installs locales)`);
  fs.mkdirSync(dir, { recursive: true });
  const tmp = fs.mkdtempSync(path.join(dir, "new-"));
  try {
    execFileSync("localedef", ["-i", source, "-f", "UTF-8", path.join(tmp, name)], { stdio: "pipe" });
  } catch (e) {
    // localedef says "warnings" with an exit status of 1 and still writes the locale.
    if (!fs.existsSync(path.join(tmp, name, "LC_CTYPE"))) throw new Error(`localedef could not compile ${name}: ${e.stderr}`);
  }
  fs.rmSync(path.join(dir, name), { recursive: true, force: true });
  fs.renameSync(path.join(tmp, name), path.join(dir, name));
  fs.rmSync(tmp, { recursive: true, force: true });
  return { dir, name };
}

const webkit = {
  name: "webkit",
  cannot: { touch: "WebKitGTK turns WebDriver's touches into mouse events" },
  xvfb: null,
  display: null,
  async check() {
    for (const [file, pkg] of [[webkitDriver, "webkit2gtk-driver"], [miniBrowser, "libwebkit2gtk-4.1-0"]])
      if (!fs.existsSync(file)) return `${file} is missing (tools/install-deps.sh --web installs ${pkg})`;
    try {
      await import("selenium-webdriver");
    } catch (e) {
      return "selenium-webdriver is not installed (tests/web/run.sh installs it with npm ci)";
    }
    try {
      this.display = this.display || process.env.DISPLAY || await this.startXvfb();
    } catch (e) {
      return "WebKitWebDriver needs an X display, and there is none: " + e.message;
    }
    return null;
  },
  // An Xvfb of its own, on the first free display (it writes the number it took).
  startXvfb() {
    return new Promise((resolve, reject) => {
      let proc;
      try {
        proc = spawn("Xvfb", ["-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
          { stdio: ["ignore", "ignore", "pipe", "pipe"] });
      } catch (e) {
        return reject(e);
      }
      let said = "";
      proc.stderr.on("data", (d) => { said += d; });
      proc.on("error", (e) => reject(new Error("Xvfb could not start: " + e.message + " (tools/install-deps.sh --web installs xvfb)")));
      proc.on("exit", (code) => reject(new Error(`Xvfb ended with ${code}: ${said.trim().split("\n").pop()}`)));
      proc.stdio[3].on("data", (d) => {
        this.xvfb = proc;
        resolve(":" + d.toString().trim());
      });
    });
  },
  async open(url, { width, height, scale = 1, locale = "en-US" }) {
    const missing = await this.check();
    if (missing) throw new Error(missing);
    const { Builder } = await import("selenium-webdriver");
    const { Pointer } = await import("selenium-webdriver/lib/input.js");
    const port = await freePort();
    const lc = compiledLocale(locale);
    const env = { ...process.env, DISPLAY: this.display, GDK_SCALE: String(scale), LOCPATH: lc.dir, LANG: lc.name };
    delete env.LC_ALL;
    delete env.LANGUAGE;
    const driver = spawn(webkitDriver, [`--port=${port}`], { stdio: ["ignore", "pipe", "pipe"], env });
    let said = "";
    for (const out of [driver.stdout, driver.stderr]) out.on("data", (d) => { said = (said + d).slice(-4000); });
    await waitForPort(port, 10000).catch((e) => { driver.kill(); throw new Error("WebKitWebDriver did not start: " + said); });
    const session = await new Builder().usingServer(`http://127.0.0.1:${port}`).withCapabilities({
      browserName: "MiniBrowser",
      // Full screen: no toolbar, whose width would keep the window wider than a phone.
      "webkitgtk:browserOptions": { binary: miniBrowser, args: ["--automation", "--full-screen"] },
    }).build();
    await session.manage().window().setRect({ width, height });
    const inner = await session.executeScript("return [innerWidth, innerHeight]");
    if (inner[0] !== width || inner[1] !== height)
      throw new Error(`WebKit gave the page ${inner.join("x")}, not ${width}x${height}`);
    // What the page's Content-Security-Policy refused, as the page itself hears it: a listener
    // put in with every script run (one the page started with, under the same name, is kept),
    // drained into `violations` each time.
    const violations = [];
    const run = async (expression) => {
      const [value, seen] = await session.executeScript(`if (!window.smViolations) {
          window.smViolations = [];
          document.addEventListener("securitypolicyviolation", (e) => window.smViolations.push(
            e.violatedDirective + " refused " + (e.blockedURI || "an inline script or style")));
        }
        return Promise.resolve((${expression})).then((v) => [v, window.smViolations.splice(0)]);`);
      violations.push(...seen);
      return value;
    };
    const loaded = async (step) => { await step; await run("0"); };
    await loaded(session.get(url));
    const at = (p) => ({ x: Math.round(p.x), y: Math.round(p.y) });
    const finger = () => new Pointer("finger", Pointer.Type.TOUCH);
    return {
      session, violations,
      eval: run,
      async tap(x, y) {
        const f = finger();
        await session.actions().insert(f, f.move(at({ x, y })), f.press(), { type: "pause", duration: 60 }, f.release()).perform();
      },
      async drag(points) {
        const f = finger();
        const steps = [f.move(at(points[0])), f.press()];
        for (const p of points.slice(1)) steps.push(f.move({ ...at(p), duration: 16 }));
        await session.actions().insert(f, ...steps, f.release()).perform();
      },
      reload: () => loaded(session.navigate().refresh()),
      goto: (to) => loaded(session.get(to)),
      screenshot: async () => Buffer.from(await session.takeScreenshot(), "base64"),
      shotScale: (g) => g.dpr,
      async close() {
        await run("0").catch(() => {});
        await session.quit().catch(() => {});
        driver.kill();
      },
    };
  },
  async stop() {
    if (this.xvfb) this.xvfb.kill();
    this.xvfb = null;
    this.display = null;
  },
};

export const engines = { chromium, webkit };
