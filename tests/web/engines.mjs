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

// Firefox ESR, Debian's, driven with puppeteer-core over WebDriver BiDi (Debian has no
// geckodriver). It runs in windows on an Xvfb screen of its own, not headless: headless
// Firefox gives the page no WebGL, and under Xvfb it has WebGL on llvmpipe. Touches are real
// touch events (BiDi's touch pointer), and the phone's pixel ratio of 3 is BiDi's viewport
// devicePixelRatio. Firefox starts a page's sound only with an audio output, so it gets the
// PulseAudio that runs, or a PulseAudio of the engine's own with a null sink.
// What it cannot do here: give one page a touch screen and another none (BiDi's touch override
// is unknown to this Firefox; a pref gives every page one, even a page opened with touch
// false, which is tapped with the mouse), install the page as an app (Firefox has no install
// prompt), or slow its CPU or network (no DevTools protocol).
// Content-Security-Policy violations: Firefox's own console reports of them do not come over
// BiDi, so a "securitypolicyviolation" listener, put into every document before its own
// scripts, says each on the console, which does.
const firefoxPath = process.env.FIREFOX || "/usr/lib/firefox-esr/firefox-esr";
// Nothing but what a test asks for: no first-run pages, updates, telemetry, safe browsing
// or prefetching (puppeteer's own profile prefs switch most of these off already), and every
// address beyond loopback sent to a proxy port where nothing listens (Firefox never sends
// loopback through a proxy).
const firefoxPrefs = {
  "app.update.auto": false, "app.update.enabled": false,
  "toolkit.telemetry.enabled": false, "toolkit.telemetry.unified": false, "toolkit.telemetry.server": "",
  "toolkit.telemetry.archive.enabled": false, "browser.ping-centre.telemetry": false,
  "browser.aboutwelcome.enabled": false, "trailhead.firstrun.didSeeAboutWelcome": true,
  "browser.region.network.url": "", "browser.region.update.enabled": false,
  "network.captive-portal-service.enabled": false, "network.connectivity-service.enabled": false,
  "network.dns.disablePrefetch": true, "network.prefetch-next": false, "network.predictor.enabled": false,
  "media.gmp-provider.enabled": false, "extensions.systemAddon.update.enabled": false,
  "network.proxy.type": 1, "network.proxy.share_proxy_settings": true, "network.proxy.no_proxies_on": "",
  "network.proxy.http": "127.0.0.1", "network.proxy.http_port": 9,
  "network.proxy.ssl": "127.0.0.1", "network.proxy.ssl_port": 9,
  "network.proxy.allow_hijacking_localhost": false,
  // A screen that takes touches, as a phone's and a tablet's do.
  "dom.w3c_touch_events.enabled": 1, "dom.w3c_touch_events.legacy_apis.enabled": true,
  "dom.maxtouchpoints.testing.value": 5,
};

const onPath = (tool) => process.env.PATH.split(":").some((d) => fs.existsSync(path.join(d, tool)));
const pulseAnswers = (env) => {
  try {
    execFileSync("pactl", ["info"], { env, stdio: "ignore", timeout: 5000 });
    return true;
  } catch (e) {
    return false;
  }
};

// An X screen of the engine's own, large enough for a tablet's window.
function startXvfb() {
  return new Promise((resolve, reject) => {
    const proc = spawn("Xvfb", ["-displayfd", "3", "-screen", "0", "1600x1200x24", "-nolisten", "tcp", "-noreset"],
      { stdio: ["ignore", "ignore", "pipe", "pipe"] });
    let said = "", errors = "";
    proc.stderr.on("data", (d) => { errors += d; });
    proc.stdio[3].on("data", (d) => {
      said += d;
      if (said.includes("\n")) resolve({ display: ":" + said.trim(), stop: () => proc.kill("SIGTERM") });
    });
    proc.on("error", (e) => reject(new Error("Xvfb did not start: " + e.message)));
    proc.on("exit", (code) => reject(new Error(`Xvfb stopped at once (${code}): ${errors.trim().split("\n").pop()}`)));
  });
}

// The PulseAudio the caller has, or one of the engine's own in `dir` with a null sink.
async function startPulse(dir) {
  if (pulseAnswers(process.env)) return { env: {}, stop: () => {} };
  const socket = path.join(dir, "native");
  const env = { ...process.env, HOME: dir, PULSE_RUNTIME_PATH: path.join(dir, "run"), PULSE_STATE_PATH: path.join(dir, "state") };
  const proc = spawn("pulseaudio", ["-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
    "--disable-shm=yes", "--load=module-null-sink sink_name=silence",
    `--load=module-native-protocol-unix auth-anonymous=1 socket=${socket}`], { env, stdio: ["ignore", "ignore", "pipe"] });
  let errors = "";
  proc.stderr.on("data", (d) => { errors += d; });
  const client = { ...process.env, PULSE_SERVER: "unix:" + socket };
  for (const end = Date.now() + 10000; !pulseAnswers(client);) {
    if (proc.exitCode !== null || Date.now() > end) {
      proc.kill("SIGKILL");
      throw new Error("no sound output for Firefox: pulseaudio with a null sink did not start: " +
        (errors.trim().split("\n").filter((l) => !/^W: /.test(l)).pop() || "no answer on " + socket));
    }
    await new Promise((r) => setTimeout(r, 100));
  }
  return { env: { PULSE_SERVER: "unix:" + socket }, stop: () => proc.kill("SIGTERM") };
}

const firefox = {
  name: "firefox",
  started: null,
  async check() {
    if (!fs.existsSync(firefoxPath)) return `firefox-esr is missing at ${firefoxPath} (tools/install-deps.sh --web)`;
    if (!onPath("Xvfb")) return "Xvfb is missing: Firefox plays the page on an X screen of its own (tools/install-deps.sh --web)";
    if (!pulseAnswers(process.env) && !onPath("pulseaudio"))
      return "no PulseAudio runs and pulseaudio is missing: Firefox starts no sound without an output (tools/install-deps.sh --web)";
    try {
      await import("puppeteer-core");
    } catch (e) {
      return "puppeteer-core is missing (tests/web/run.sh installs it with npm ci): " + e.message;
    }
    return null;
  },
  // Once for all the engine's pages: the X screen, the sound output, the browser.
  start() {
    this.started = this.started || (async () => {
      const dir = fs.mkdtempSync(path.join(os.tmpdir(), "sm-firefox-"));
      const parts = { dir, stops: [] };
      try {
        const x = await startXvfb();
        parts.stops.push(x.stop);
        const pulse = await startPulse(dir);
        parts.stops.push(pulse.stop);
        const { default: puppeteer } = await import("puppeteer-core");
        fs.mkdirSync(path.join(dir, "profile"));
        parts.browser = await puppeteer.launch({ browser: "firefox", executablePath: firefoxPath, headless: false,
          userDataDir: path.join(dir, "profile"), extraPrefsFirefox: firefoxPrefs,
          env: { ...process.env, DISPLAY: x.display, ...pulse.env, HOME: dir, MOZ_CRASHREPORTER_DISABLE: "1" } });
        return parts;
      } catch (e) {
        for (const stop of parts.stops) stop();
        fs.rmSync(dir, { recursive: true, force: true });
        this.started = null;
        throw e;
      }
    })();
    return this.started;
  },
  async open(url, { width, height, scale = 1, locale = "en-US", touch = true }) {
    const { browser } = await this.start();
    // Each page in a user context of its own (its own storage, caches and service worker) and
    // a window of its own: a tab behind another would be hidden, and the game rests while hidden.
    const context = await browser.createBrowserContext();
    const page = await context.newPage({ type: "window" });
    const bidi = page.mainFrame().browsingContext;
    const session = bidi.userContext.browser.session;
    await session.send("emulation.setLocaleOverride", { locale, userContexts: [bidi.userContext.id] });
    await page.setViewport({ width, height, deviceScaleFactor: scale });
    const violations = [];
    page.on("console", (m) => { if (/Content.Security.Policy/i.test(m.text())) violations.push(m.text()); });
    await page.evaluateOnNewDocument(() => document.addEventListener("securitypolicyviolation", (e) =>
      console.error(`Content-Security-Policy: ${e.violatedDirective} refused ${e.blockedURI || "an inline one"}`)));
    await page.goto(url, { waitUntil: "load" });
    const pause = (ms) => new Promise((r) => setTimeout(r, ms));
    return {
      page, context, violations,
      // Through BiDi itself: puppeteer's evaluate counts as a user's gesture, which would let
      // sound start.
      async eval(expression) {
        const r = await session.send("script.evaluate", { target: { context: bidi.id }, awaitPromise: true,
          userActivation: false, resultOwnership: "none",
          expression: `(async () => JSON.stringify(await (\n${expression}\n)))()` });
        const out = r.result;
        if (out.type === "exception") throw new Error(expression.slice(0, 60) + ": " + out.exceptionDetails.text);
        return out.result.type === "string" ? JSON.parse(out.result.value) : undefined;
      },
      async tap(x, y) {
        if (!touch) return page.mouse.click(x, y, { delay: 60 });
        const finger = await page.touchscreen.touchStart(x, y);
        await pause(60);
        await finger.end();
      },
      async drag(points) {
        const [first, ...rest] = points;
        const finger = touch ? await page.touchscreen.touchStart(first.x, first.y) : null;
        if (!touch) { await page.mouse.move(first.x, first.y); await page.mouse.down(); }
        for (const p of rest) {
          await pause(16);
          await (touch ? finger.move(p.x, p.y) : page.mouse.move(p.x, p.y));
        }
        await pause(50);
        await (touch ? finger.end() : page.mouse.up());
      },
      reload: () => page.reload({ waitUntil: "load" }),
      goto: (to) => page.goto(to, { waitUntil: "load" }),
      screenshot: async () => Buffer.from(await page.screenshot()),
      shotScale: (g) => g.dpr,
      close: () => context.close(),
    };
  },
  async stop() {
    const started = this.started;
    this.started = null;
    if (!started) return;
    const parts = await started.catch(() => null);
    if (!parts) return;
    await parts.browser.close().catch(() => {});
    for (const stop of parts.stops.reverse()) stop();
    fs.rmSync(parts.dir, { recursive: true, force: true });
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
      if (!this.display && !process.env.DISPLAY) this.xvfb = await startXvfb();
      this.display = this.display || process.env.DISPLAY || this.xvfb.display;
    } catch (e) {
      return `WebKitWebDriver needs an X display, and there is none: ${e.message} (tools/install-deps.sh --web installs xvfb)`;
    }
    return null;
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
    if (this.xvfb) this.xvfb.stop();
    this.xvfb = null;
    this.display = null;
  },
};

export const engines = { chromium, firefox, webkit };
