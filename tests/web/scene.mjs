// The game's scene as the page dumps it (Module._sm_scene_dump), read through an engine's page
// (engines.mjs), and a finger on what it shows: the helpers the tests that play in any engine
// share.
import { fail } from "./site.mjs";

export const timeout = Number(process.env.SM_WEB_TIMEOUT_MS || 60000);
export const find = (s, p) => s && s.objects.find((o) => o.path === p && o.active);
export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

export async function dump(b) {
  const text = await b.eval(`typeof Module !== "undefined" && Module.calledRun && Module._sm_scene_dump
    ? Module.UTF8ToString(Module._sm_scene_dump()) : ""`).catch(() => "");
  return text ? JSON.parse(text) : null;
}
// The first scene for which `test` holds, and what it returned.
export async function waitFor(b, what, test, ms = timeout) {
  const end = Date.now() + ms;
  for (;;) {
    const s = await dump(b);
    const found = s && test(s);
    if (found) return found;
    if (Date.now() > end) fail(`${b.label}: timed out waiting for ${what}`);
    await sleep(150);
  }
}
// Canvas pixels (the scene's screen units) to CSS pixels of the page, and to the screenshot's.
export async function geometry(b) {
  return b.eval(`(() => { const r = Module.canvas.getBoundingClientRect();
    return { x: r.x, y: r.y, w: r.width, h: r.height, cw: Module.canvas.width, ch: Module.canvas.height,
      dpr: window.devicePixelRatio }; })()`);
}
export const toCss = (g, r) => [g.x + r[0] * g.w / g.cw, g.y + r[1] * g.h / g.ch, r[2] * g.w / g.cw, r[3] * g.h / g.ch];
export const centre = (r) => ({ x: r[0] + r[2] / 2, y: r[1] + r[3] / 2 });
// A tap on the middle of the object at path `p` of `scene`.
export async function tap(b, scene, p) {
  const o = find(scene, p);
  if (!o) fail(`${b.label}: ${p} is not on screen`);
  const at = centre(toCss(await geometry(b), o.screen));
  await b.tap(at.x, at.y);
}
