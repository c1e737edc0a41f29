// Small helpers for writing SVG by hand: numbers, shapes, emoji embedding.
import fs from 'node:fs';
import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);
const iconSet = JSON.parse(fs.readFileSync(require.resolve('@iconify-json/fluent-emoji-flat/icons.json'), 'utf8'));

// Numbers are written with at most two decimals so output is stable and small.
export const n = (v) => {
  const r = Math.round(v * 100) / 100;
  return Object.is(r, -0) ? '0' : String(r);
};

export const svgDoc = (w, h, body, defs = '') =>
  `<?xml version="1.0" encoding="UTF-8"?>\n` +
  `<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="${w}" height="${h}" viewBox="0 0 ${w} ${h}">\n` +
  (defs ? `<defs>${defs}</defs>\n` : '') + body + `\n</svg>\n`;

export const linear = (id, stops, x1 = 0, y1 = 0, x2 = 0, y2 = 1) =>
  `<linearGradient id="${id}" x1="${x1}" y1="${y1}" x2="${x2}" y2="${y2}">` +
  stops.map(([o, c, a = 1]) => `<stop offset="${o}" stop-color="${c}" stop-opacity="${a}"/>`).join('') +
  `</linearGradient>`;

export const radial = (id, stops, cx = 0.5, cy = 0.5, r = 0.5, fx = cx, fy = cy) =>
  `<radialGradient id="${id}" cx="${cx}" cy="${cy}" r="${r}" fx="${fx}" fy="${fy}">` +
  stops.map(([o, c, a = 1]) => `<stop offset="${o}" stop-color="${c}" stop-opacity="${a}"/>`).join('') +
  `</radialGradient>`;

// Deterministic pseudo-random numbers (mulberry32), so the art is the same on every run.
export function rng(seed) {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

// A filled band from the left to the right edge whose top follows a sum of waves.
export function wavyBand(width, height, base, waves, fill, step = 16) {
  const pts = [];
  for (let x = 0; x <= width + 0.01; x += step) {
    let y = base;
    for (const [amp, len, phase] of waves) y += amp * Math.sin((x / len) * 2 * Math.PI + phase);
    pts.push(`${n(x)} ${n(y)}`);
  }
  return `<path fill="${fill}" d="M0 ${height} L${pts.join(' L')} L${width} ${height} Z"/>`;
}

export function cloud(x, y, s, opacity = 0.92) {
  const parts = [[0, 0, 60], [55, -25, 70], [120, 0, 58], [60, 18, 62]];
  return `<g fill="#ffffff" fill-opacity="${opacity}" transform="translate(${n(x)} ${n(y)}) scale(${n(s)})">` +
    parts.map(([cx, cy, r]) => `<circle cx="${cx}" cy="${cy}" r="${r}"/>`).join('') +
    `<rect x="0" y="0" width="120" height="60" rx="30"/></g>`;
}

export function starPath(cx, cy, outer, inner, points = 5, rotate = -90) {
  const d = [];
  for (let i = 0; i < points * 2; i++) {
    const r = i % 2 ? inner : outer;
    const a = ((rotate + (i * 180) / points) * Math.PI) / 180;
    d.push(`${n(cx + r * Math.cos(a))} ${n(cy + r * Math.sin(a))}`);
  }
  return `M${d.join(' L')} Z`;
}

let embedCount = 0;

export function hasEmoji(name) {
  return Boolean(iconSet.icons[name] || iconSet.aliases?.[name]);
}

// An emoji of the pinned set as a nested <svg> at (x, y) with the given box size.
// Ids inside the emoji are made unique so one document can hold several copies.
export function emoji(name, x, y, w, h = w, extra = '') {
  let icon = iconSet.icons[name];
  let flip = false;
  if (!icon && iconSet.aliases?.[name]) {
    const alias = iconSet.aliases[name];
    icon = iconSet.icons[alias.parent];
    flip = Boolean(alias.hFlip);
  }
  if (!icon) throw new Error(`emoji "${name}" is not in the icon set`);
  const iw = icon.width ?? iconSet.width ?? 16;
  const ih = icon.height ?? iconSet.height ?? 16;
  const left = icon.left ?? 0;
  const top = icon.top ?? 0;
  const p = `e${++embedCount}_`;
  let body = icon.body
    .replace(/id="([^"]+)"/g, `id="${p}$1"`)
    .replace(/url\(#([^)]+)\)/g, `url(#${p}$1)`)
    .replace(/href="#([^"]+)"/g, `href="#${p}$1"`);
  if (flip) body = `<g transform="translate(${left * 2 + iw} 0) scale(-1 1)">${body}</g>`;
  return `<svg x="${n(x)}" y="${n(y)}" width="${n(w)}" height="${n(h)}" viewBox="${left} ${top} ${iw} ${ih}" ${extra}>${body}</svg>`;
}

// Filter that paints everything it is applied to in one flat colour (keeps the alpha).
export const flatFilter = (id, color) =>
  `<filter id="${id}" x="0" y="0" width="1" height="1" color-interpolation-filters="sRGB">` +
  `<feFlood flood-color="${color}"/><feComposite in2="SourceAlpha" operator="in"/></filter>`;
