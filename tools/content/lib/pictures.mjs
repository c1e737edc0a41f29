// Balloons, effects, buttons, pack cards and the game icon.
import { n, svgDoc, linear, radial, starPath, emoji, flatFilter, rng } from './svg.mjs';

// ---------------------------------------------------------------- balloons

export const balloonColors = [
  ['Red', '#EF5350', '#FF8A80', '#C62828'],
  ['Orange', '#FFA726', '#FFCC80', '#EF6C00'],
  ['Yellow', '#FFEE58', '#FFF9C4', '#F9A825'],
  ['Green', '#66BB6A', '#B9F6CA', '#2E7D32'],
  ['Blue', '#42A5F5', '#B3E5FC', '#1565C0'],
  ['Purple', '#AB47BC', '#E1BEE7', '#6A1B9A'],
];

const string = (x, y) =>
  `<path d="M${x} ${y} q-14 22 0 42 t0 42 q-12 16 -2 ${300 - y - 84}" stroke="#9E9E9E" stroke-width="3" fill="none" stroke-linecap="round"/>`;
const knot = (x, y, c) => `<path d="M${x - 11} ${y + 12} L${x} ${y - 4} L${x + 11} ${y + 12} Z" fill="${c}" stroke="${c}" stroke-width="4" stroke-linejoin="round"/>`;
const shine = (x, y, rx, ry, rot = -30) =>
  `<ellipse cx="${x}" cy="${y}" rx="${rx}" ry="${ry}" transform="rotate(${rot} ${x} ${y})" fill="#ffffff" fill-opacity="0.55"/>`;

const heartD = 'M100 205 C30 160 12 118 18 84 C24 48 56 30 84 38 C94 41 100 50 100 50 C100 50 106 41 116 38 C144 30 176 48 182 84 C188 118 170 160 100 205 Z';

export function balloonSvg(type, [, base, light, dark]) {
  const defs = radial('g', [[0, light], [0.45, base], [1, dark]], 0.38, 0.3, 0.75) +
    `<clipPath id="body">${type === 2 ? `<path d="${heartD}"/>` : type === 4 ? '<ellipse cx="100" cy="122" rx="50" ry="112"/>' : '<ellipse cx="100" cy="108" rx="82" ry="96"/>'}</clipPath>`;
  let body = '';
  let knotY = 206;
  if (type === 1) {
    body = `<ellipse cx="100" cy="108" rx="82" ry="96" fill="url(#g)"/>` + shine(66, 62, 18, 30);
  } else if (type === 2) {
    body = `<path d="${heartD}" fill="url(#g)"/>` + shine(58, 76, 14, 24, -40);
    knotY = 207;
  } else if (type === 3) {
    let stars = '';
    for (const [x, y, r] of [[70, 70, 16], [128, 60, 13], [140, 118, 17], [82, 132, 14], [108, 170, 12], [46, 110, 11], [160, 80, 9]]) {
      stars += `<path d="${starPath(x, y, r, r * 0.45)}" fill="#ffffff" fill-opacity="0.85" stroke="#ffffff" stroke-opacity="0.85" stroke-width="3" stroke-linejoin="round"/>`;
    }
    body = `<ellipse cx="100" cy="108" rx="82" ry="96" fill="url(#g)"/><g clip-path="url(#body)">${stars}</g>` + shine(58, 56, 12, 20);
  } else if (type === 4) {
    body = `<ellipse cx="100" cy="122" rx="50" ry="112" fill="url(#g)"/>` + shine(80, 60, 10, 34, -15);
    knotY = 234;
  } else {
    let stripes = '';
    for (const dx of [-52, 0, 52]) stripes += `<ellipse cx="${100 + dx}" cy="108" rx="13" ry="100" fill="#ffffff" fill-opacity="0.6"/>`;
    body = `<ellipse cx="100" cy="108" rx="82" ry="96" fill="url(#g)"/><g clip-path="url(#body)">${stripes}</g>` + shine(66, 62, 14, 26);
  }
  return svgDoc(200, 300, string(100, knotY + 10) + knot(100, knotY, dark) + body, defs);
}

// ---------------------------------------------------------------- effects

export const starColors = [
  ['#FFEE58', '#FFF9C4', '#F9A825'],
  ['#FFA726', '#FFE0B2', '#E65100'],
  ['#F06292', '#FCE4EC', '#AD1457'],
  ['#4FC3F7', '#E1F5FE', '#0277BD'],
];

export function starSvg(i) {
  const [base, light, dark] = starColors[i];
  const defs = radial('g', [[0, light], [0.6, base], [1, dark]], 0.45, 0.4, 0.7);
  const d = i === 3 ? sparkleD(64, 64, 56, 14) : starPath(64, 68, 52, 24);
  return svgDoc(128, 128,
    `<path d="${d}" fill="url(#g)" stroke="${base}" stroke-width="8" stroke-linejoin="round"/>` +
    `<circle cx="50" cy="52" r="8" fill="#ffffff" fill-opacity="0.8"/>`, defs);
}

function sparkleD(cx, cy, r, w) {
  return `M${cx} ${cy - r} Q${cx + w * 0.4} ${cy - w * 0.4} ${cx + r} ${cy} Q${cx + w * 0.4} ${cy + w * 0.4} ${cx} ${cy + r} ` +
    `Q${cx - w * 0.4} ${cy + w * 0.4} ${cx - r} ${cy} Q${cx - w * 0.4} ${cy - w * 0.4} ${cx} ${cy - r} Z`;
}

export function pieceSvg(i) {
  const colors = ['#EF5350', '#42A5F5', '#FFEE58', '#66BB6A', '#AB47BC'];
  const r = rng(100 + i);
  const pts = [];
  const count = 7;
  for (let k = 0; k < count; k++) {
    const a = (k / count) * Math.PI * 2 + r() * 0.4;
    const rad = (k % 2 ? 16 : 34) + r() * 10;
    pts.push(`${n(48 + Math.cos(a) * rad)} ${n(48 + Math.sin(a) * rad * 0.7)}`);
  }
  return svgDoc(96, 96,
    `<path d="M${pts.join(' L')} Z" fill="${colors[i]}" stroke="${colors[i]}" stroke-width="6" stroke-linejoin="round" transform="rotate(${Math.floor(r() * 360)} 48 48)"/>`);
}

// ---------------------------------------------------------------- buttons

const palette = {
  green: ['#9CCC65', '#43A047', '#2E7D32'],
  orange: ['#FFB74D', '#FB8C00', '#E65100'],
  purple: ['#BA68C8', '#8E24AA', '#6A1B9A'],
  indigo: ['#9FA8DA', '#3F51B5', '#283593'],
  blue: ['#4FC3F7', '#1E88E5', '#1565C0'],
  pink: ['#F48FB1', '#EC407A', '#AD1457'],
  yellow: ['#FFE082', '#FFB300', '#FF8F00'],
  teal: ['#80CBC4', '#00897B', '#00695C'],
  red: ['#EF9A9A', '#E53935', '#B71C1C'],
  grey: ['#CFD8DC', '#90A4AE', '#607D8B'],
  brown: ['#BCAAA4', '#8D6E63', '#5D4037'],
};

function roundButton(color, glyph) {
  const [light, base, dark] = palette[color];
  const defs = linear('face', [[0, light], [1, base]]);
  return svgDoc(256, 256,
    `<circle cx="128" cy="136" r="116" fill="${dark}"/>` +
    `<circle cx="128" cy="124" r="116" fill="url(#face)"/>` +
    `<ellipse cx="128" cy="58" rx="78" ry="32" fill="#ffffff" fill-opacity="0.28"/>` +
    `<g transform="translate(0 7)" opacity="0.22">${glyph('#000000')}</g>` + glyph('#ffffff'), defs);
}

const strokeGlyph = (d, w = 30) => (c) =>
  `<path d="${d}" stroke="${c}" stroke-width="${w}" fill="none" stroke-linecap="round" stroke-linejoin="round"/>`;

function gearD(cx, cy, ro, ri, teeth, hole) {
  const pts = [];
  for (let i = 0; i < teeth; i++) {
    const a0 = (i / teeth) * Math.PI * 2;
    const step = (Math.PI * 2) / teeth;
    for (const [t, r] of [[0.0, ri], [0.12, ro], [0.42, ro], [0.54, ri]]) {
      const a = a0 + t * step;
      pts.push(`${n(cx + r * Math.cos(a))} ${n(cy + r * Math.sin(a))}`);
    }
  }
  return `M${pts.join(' L')} Z M${cx + hole} ${cy} A${hole} ${hole} 0 1 0 ${cx - hole} ${cy} A${hole} ${hole} 0 1 0 ${cx + hole} ${cy} Z`;
}

const speaker = (c) => `<path d="M62 100 H92 L134 66 V182 L92 148 H62 Z" fill="${c}" stroke="${c}" stroke-width="14" stroke-linejoin="round"/>`;
const note = (c) =>
  `<ellipse cx="92" cy="168" rx="26" ry="19" transform="rotate(-20 92 168)" fill="${c}"/>` +
  `<ellipse cx="166" cy="150" rx="26" ry="19" transform="rotate(-20 166 150)" fill="${c}"/>` +
  `<path d="M112 162 V82 L186 62 V144" stroke="${c}" stroke-width="14" fill="none" stroke-linejoin="round"/>` +
  `<path d="M112 80 L186 60 V84 L112 104 Z" fill="${c}" stroke="${c}" stroke-width="6" stroke-linejoin="round"/>`;

export const uiButtons = {
  Next: roundButton('green', strokeGlyph('M72 124 H176 M138 82 L180 124 L138 166')),
  Home: roundButton('orange', (c) => `<path d="M128 58 L198 122 H176 V186 H142 V146 H114 V186 H80 V122 H58 Z" fill="${c}" stroke="${c}" stroke-width="12" stroke-linejoin="round"/>`),
  Settings: roundButton('indigo', (c) => `<path d="${gearD(128, 124, 74, 56, 8, 24)}" fill="${c}" fill-rule="evenodd" stroke="${c}" stroke-width="6" stroke-linejoin="round"/>`),
  SoundOn: roundButton('blue', (c) => speaker(c) + strokeGlyph('M158 98 Q176 124 158 150 M178 76 Q210 124 178 172', 14)(c)),
  SoundOff: roundButton('grey', (c) => speaker(c) + strokeGlyph('M160 100 L198 148 M198 100 L160 148', 16)(c)),
  MusicOn: roundButton('pink', note),
  MusicOff: roundButton('grey', (c) => note(c) + strokeGlyph('M62 58 L194 190', 16)(c)),
  Rate: roundButton('yellow', (c) => `<path d="${starPath(128, 130, 78, 34)}" fill="${c}" stroke="${c}" stroke-width="14" stroke-linejoin="round"/>`),
  Privacy: roundButton('teal', (c) =>
    `<path d="M92 112 V90 A36 36 0 0 1 164 90 V112" stroke="${c}" stroke-width="20" fill="none"/>` +
    `<rect x="72" y="108" width="112" height="86" rx="18" fill="${c}"/>`),
  ArrowLeft: roundButton('blue', strokeGlyph('M150 72 L98 124 L150 176', 34)),
  ArrowRight: roundButton('blue', strokeGlyph('M106 72 L158 124 L106 176', 34)),
  Close: roundButton('red', strokeGlyph('M86 82 L170 166 M170 82 L86 166', 32)),
  // Dark and full-coloured: it must stand out on a pale sky, a sun or the sea alike.
  Camera: roundButton('indigo', (c) =>
    `<path d="M100 84 L112 64 H144 L156 84 Z" fill="${c}" stroke="${c}" stroke-width="10" stroke-linejoin="round"/>` +
    `<path d="M76 84 H180 A18 18 0 0 1 198 102 V164 A18 18 0 0 1 180 182 H76 A18 18 0 0 1 58 164 V102 A18 18 0 0 1 76 84 Z M128 102 A31 31 0 1 0 128 164 A31 31 0 1 0 128 102 Z" fill="${c}" fill-rule="evenodd"/>` +
    `<circle cx="128" cy="133" r="17" fill="${c}"/>`),
  // The quit window: a big green "play on" and a small brown door out.
  Play: roundButton('green', (c) => `<path d="M100 70 L184 124 L100 178 Z" fill="${c}" stroke="${c}" stroke-width="26" stroke-linejoin="round"/>`),
  Door: roundButton('brown', (c) =>
    `<path d="M62 58 H136 V190 H62 Z" stroke="${c}" stroke-width="14" fill="none" stroke-linejoin="round"/>` +
    `<path d="M62 58 L112 72 V204 L62 190 Z" fill="${c}" stroke="${c}" stroke-width="8" stroke-linejoin="round"/>` +
    strokeGlyph('M150 124 H202 M180 100 L204 124 L180 148', 16)(c)),
  MoreGames: roundButton('purple', (c) =>
    [[70, 66], [134, 66], [70, 130], [134, 130]].map(([x, y]) => `<rect x="${x}" y="${y}" width="52" height="52" rx="14" fill="${c}"/>`).join('')),
};

// label: a digit, 'Ok' (a green tick) or 'Back' (an arrow that takes the last digit away).
export function keySvg(label) {
  const ok = label === 'Ok';
  const defs = linear('face', ok ? [[0, '#B9F6CA'], [1, '#66BB6A']] : [[0, '#FFFFFF'], [1, '#E3F2FD']]);
  const rim = ok ? '#2E7D32' : '#90CAF9';
  const glyph = ok
    ? `<path d="M52 86 L76 110 L122 60" stroke="#ffffff" stroke-width="20" fill="none" stroke-linecap="round" stroke-linejoin="round"/>`
    : label === 'Back'
    ? `<path d="M62 46 H120 a10 10 0 0 1 10 10 V100 a10 10 0 0 1 -10 10 H62 L30 78 Z" fill="#1565C0"/>` +
      `<path d="M76 62 L104 94 M104 62 L76 94" stroke="#ffffff" stroke-width="12" stroke-linecap="round"/>`
    : `<text x="80" y="116" text-anchor="middle" font-family="Andika" font-weight="bold" font-size="96" fill="#1565C0">${label}</text>`;
  return svgDoc(160, 160,
    `<rect x="6" y="14" width="148" height="140" rx="32" fill="${rim}"/>` +
    `<rect x="6" y="4" width="148" height="140" rx="32" fill="url(#face)"/>` + glyph, defs);
}

export const panelSvg = () => svgDoc(256, 256,
  `<rect x="6" y="6" width="244" height="244" rx="52" fill="#FFFDF5" stroke="#FFB74D" stroke-width="10"/>`);

// The adult check's answer box: white with a strong blue rim, drawn nine-sliced (border 40).
export const fieldSvg = () => svgDoc(128, 128,
  `<rect x="5" y="5" width="118" height="118" rx="28" fill="#FFFFFF" stroke="#1E88E5" stroke-width="8"/>` +
  `<rect x="13" y="13" width="102" height="10" rx="5" fill="#BBDEFB"/>`);

// The adult check's clock, shown while its keypad rests: a calm face with twelve marks; the
// game draws its one hand over it.
export const clockSvg = () => {
  let marks = '';
  for (let i = 0; i < 12; i++) {
    const a = (i * Math.PI) / 6, quarter = i % 3 === 0;
    const x = (80 + 56 * Math.sin(a)).toFixed(1), y = (80 - 56 * Math.cos(a)).toFixed(1);
    marks += `<circle cx="${x}" cy="${y}" r="${quarter ? 7 : 4}" fill="${quarter ? '#1E88E5' : '#90CAF9'}"/>`;
  }
  return svgDoc(160, 160,
    `<circle cx="80" cy="80" r="74" fill="#FFFFFF" stroke="#1E88E5" stroke-width="8"/>` + marks +
    `<circle cx="80" cy="80" r="8" fill="#213880"/>`);
};

export const clockHandSvg = () => svgDoc(24, 96, `<rect x="4" y="4" width="16" height="88" rx="8" fill="#213880"/>`);

// The pale band behind a caption that sits on a busy background (the board's "Next").
export const captionBandSvg = () => svgDoc(340, 84,
  `<rect x="3" y="3" width="334" height="78" rx="39" fill="#FFFDF5" fill-opacity="0.88" stroke="#FFB74D" stroke-width="5"/>`);

export const buttonSvg = () => {
  const defs = linear('face', [[0, '#FFE082'], [1, '#FFB300']]);
  return svgDoc(480, 160,
    `<rect x="4" y="16" width="472" height="140" rx="70" fill="#EF6C00"/>` +
    `<rect x="4" y="4" width="472" height="140" rx="70" fill="url(#face)"/>` +
    `<rect x="60" y="18" width="360" height="30" rx="15" fill="#ffffff" fill-opacity="0.3"/>`, defs);
};

export function loadingPanelSvg() {
  const defs = linear('bg', [[0, '#B39DDB'], [1, '#81D4FA']], 0, 0, 1, 1);
  const r = rng(7);
  let deco = '';
  const colors = ['#FFFFFF', '#FFF59D', '#F8BBD0', '#B2EBF2'];
  for (let i = 0; i < 40; i++) {
    let x = r() * 1920;
    const y = r() * 1080;
    if (x > 560 && x < 1360 && y > 300 && y < 780) x = x < 960 ? x - 420 : x + 420;
    const c = colors[i % colors.length];
    deco += i % 3
      ? `<circle cx="${n(x)}" cy="${n(y)}" r="${n(8 + r() * 18)}" fill="${c}" fill-opacity="0.5"/>`
      : `<path d="${starPath(x, y, 26 + r() * 16, 12)}" fill="${c}" fill-opacity="0.6" stroke="${c}" stroke-opacity="0.6" stroke-width="6" stroke-linejoin="round"/>`;
  }
  return svgDoc(1920, 1080, `<rect width="1920" height="1080" fill="url(#bg)"/>` + deco, defs);
}

// ---------------------------------------------------------------- pack cards and icon

// `hero`: the SVG of the picture in the card's circle, in the 220 px box at (146, 54).
export function packCardSvg(hero, [light, dark]) {
  const defs = linear('face', [[0, light], [1, dark]]);
  return svgDoc(512, 400,
    `<rect x="8" y="20" width="496" height="372" rx="56" fill="${dark}"/>` +
    `<rect x="8" y="8" width="496" height="372" rx="56" fill="url(#face)"/>` +
    `<circle cx="256" cy="164" r="138" fill="#ffffff" fill-opacity="0.35"/>` +
    hero +
    `<rect x="40" y="300" width="432" height="64" rx="32" fill="#ffffff" fill-opacity="0.3"/>`, defs);
}

export function iconSvg() {
  const defs = linear('bg', [[0, '#81D4FA'], [1, '#B2EBF2']]) + flatFilter('shadow', '#37474F');
  return svgDoc(512, 512,
    `<rect x="16" y="16" width="480" height="480" rx="112" fill="url(#bg)"/>` +
    `<ellipse cx="320" cy="398" rx="150" ry="26" fill="#4DD0E1" fill-opacity="0.6"/>` +
    `<g filter="url(#shadow)" opacity="0.85">${emoji('elephant', 190, 96, 270)}</g>` +
    emoji('elephant', 44, 210, 250) +
    `<path d="${starPath(420, 110, 34, 14)}" fill="#FFEE58" stroke="#FFEE58" stroke-width="8" stroke-linejoin="round"/>` +
    `<path d="${starPath(90, 120, 22, 9)}" fill="#ffffff" stroke="#ffffff" stroke-width="6" stroke-linejoin="round"/>`, defs);
}

// House-ad stand-ins shown while the promotion feed has delivered nothing.
export function promoBannerSvg(text) {
  const defs = linear('bg', [[0, '#FFB74D'], [1, '#F06292']], 0, 0, 1, 0);
  return svgDoc(640, 100,
    `<rect width="640" height="100" fill="url(#bg)"/>` +
    emoji('t-rex', 12, 14, 72) + emoji('spouting-whale', 556, 14, 72) +
    `<text x="320" y="61" text-anchor="middle" font-family="Andika" font-weight="bold" font-size="30" fill="#ffffff">${text}</text>`, defs);
}

export function promoInterstitialSvg(title, subtitle) {
  const defs = linear('bg', [[0, '#B39DDB'], [1, '#81D4FA']], 0, 0, 1, 1);
  const heroes = ['lion', 'cow', 'spouting-whale', 'automobile', 'strawberry', 't-rex'];
  const row = heroes.map((h, i) => emoji(h, 150 + i * 280, 560, 220)).join('');
  return svgDoc(1920, 1080,
    `<rect width="1920" height="1080" fill="url(#bg)"/>` +
    `<rect x="260" y="150" width="1400" height="330" rx="80" fill="#ffffff" fill-opacity="0.85"/>` +
    `<text x="960" y="310" text-anchor="middle" font-family="Andika" font-weight="bold" font-size="120" fill="#5E35B1">${title}</text>` +
    `<text x="960" y="420" text-anchor="middle" font-family="Andika" font-size="64" fill="#455A64">${subtitle}</text>` + row, defs);
}
