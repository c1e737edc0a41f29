// What the page tests that play the site from tools/serve-web share: the site served on a
// free loopback port, the scene the page's game dumps, and a finger on what it shows.
import { spawn } from "node:child_process";
import path from "node:path";
import { fileURLToPath } from "node:url";

export const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
export const webDir = process.env.SM_WEB_DIR || path.join(root, "build/web");
export const browserPath = process.env.CHROMIUM || "/usr/bin/chromium";
export const timeout = Number(process.env.SM_WEB_TIMEOUT_MS || 60000);

export function fail(message) {
  console.error("FAIL: " + message);
  process.exitCode = 1;
  throw new Error(message);
}

export function serve() {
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

export async function dump(page) {
  const text = await page.evaluate(() =>
    typeof Module !== "undefined" && Module.calledRun && Module._sm_scene_dump
      ? Module.UTF8ToString(Module._sm_scene_dump()) : "");
  return text ? JSON.parse(text) : null;
}
export async function waitFor(page, what, test) {
  const end = Date.now() + timeout;
  for (;;) {
    const scene = await dump(page);
    const found = scene && test(scene);
    if (found) return found;
    if (Date.now() > end) fail("timed out waiting for " + what);
    await page.waitForTimeout(50);
  }
}
export const active = (s, test) => s.objects.find((o) => o.active && test(o));
export async function press(page, o) {
  const box = await page.locator("#canvas").boundingBox();
  const [w, h] = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
  await page.mouse.click(box.x + (o.screen[0] + o.screen[2] / 2) * box.width / w,
    box.y + (o.screen[1] + o.screen[3] / 2) * box.height / h);
}
