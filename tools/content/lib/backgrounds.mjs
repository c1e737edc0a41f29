// Board backgrounds, 1920x1080. Soft colours and little detail in the middle,
// so the pictures and their dark silhouettes stay easy to see.
import { n, svgDoc, linear, radial, rng, wavyBand, cloud, starPath } from './svg.mjs';

const W = 1920;
const H = 1080;

const sky = (id, top, bottom) => ({
  defs: linear(id, [[0, top], [1, bottom]]),
  body: `<rect width="${W}" height="${H}" fill="url(#${id})"/>`,
});

const sun = (x, y, r, color = '#FFE082') =>
  `<circle cx="${x}" cy="${y}" r="${r * 2.2}" fill="url(#sunGlow)"/>` +
  `<circle cx="${x}" cy="${y}" r="${r}" fill="${color}"/>`;
const sunGlowDef = radial('sunGlow', [[0, '#FFF8E1', 0.9], [0.5, '#FFF8E1', 0.35], [1, '#FFF8E1', 0]]);

function acacia(x, y, s) {
  return `<g transform="translate(${x} ${y}) scale(${s})">` +
    `<path d="M-10 0 L-6 -150 Q-30 -190 -70 -205 L-64 -214 Q-20 -200 0 -170 Q20 -205 70 -220 L74 -210 Q30 -190 8 -150 L12 0 Z" fill="#A1887F"/>` +
    `<ellipse cx="-70" cy="-225" rx="110" ry="34" fill="#9CCC65"/>` +
    `<ellipse cx="60" cy="-238" rx="120" ry="36" fill="#8BC34A"/>` +
    `<ellipse cx="-5" cy="-258" rx="95" ry="30" fill="#AED581"/></g>`;
}

function roundTree(x, y, s, crown = '#81C784', dots = null, seed = 1) {
  const r = rng(seed);
  let fruit = '';
  if (dots) {
    for (let i = 0; i < 9; i++) {
      const a = r() * Math.PI * 2;
      const d = 25 + r() * 70;
      fruit += `<circle cx="${n(Math.cos(a) * d)}" cy="${n(-190 + Math.sin(a) * d * 0.8)}" r="13" fill="${dots}"/>`;
    }
  }
  return `<g transform="translate(${x} ${y}) scale(${s})">` +
    `<rect x="-14" y="-110" width="28" height="110" rx="10" fill="#A1887F"/>` +
    `<circle cx="0" cy="-190" r="110" fill="${crown}"/>` +
    `<circle cx="-35" cy="-225" r="45" fill="#ffffff" fill-opacity="0.12"/>` + fruit + `</g>`;
}

function pine(x, y, s, color = '#66BB6A') {
  return `<g transform="translate(${x} ${y}) scale(${s})">` +
    `<rect x="-10" y="-40" width="20" height="40" fill="#8D6E63"/>` +
    `<path d="M0 -260 L70 -120 L40 -120 L90 -40 L-90 -40 L-40 -120 L-70 -120 Z" fill="${color}" stroke="${color}" stroke-width="14" stroke-linejoin="round"/></g>`;
}

function grassTufts(seed, count, y0, y1, color) {
  const r = rng(seed);
  let s = '';
  for (let i = 0; i < count; i++) {
    const x = r() * W;
    const y = y0 + r() * (y1 - y0);
    const h = 18 + r() * 16;
    s += `<path d="M${n(x - 12)} ${n(y)} Q${n(x - 8)} ${n(y - h)} ${n(x - 14)} ${n(y - h - 6)} M${n(x)} ${n(y)} Q${n(x + 2)} ${n(y - h - 6)} ${n(x + 2)} ${n(y - h - 12)} M${n(x + 12)} ${n(y)} Q${n(x + 10)} ${n(y - h)} ${n(x + 16)} ${n(y - h - 4)}"/>`;
  }
  return `<g fill="none" stroke="${color}" stroke-width="6" stroke-linecap="round">${s}</g>`;
}

function flowers(seed, count, y0, y1) {
  const r = rng(seed);
  const colors = ['#FFFFFF', '#FFF59D', '#F8BBD0', '#E1BEE7'];
  let s = '';
  for (let i = 0; i < count; i++) {
    const x = r() * W;
    const y = y0 + r() * (y1 - y0);
    const c = colors[Math.floor(r() * colors.length)];
    s += `<g transform="translate(${n(x)} ${n(y)})">`;
    for (let k = 0; k < 5; k++) {
      const a = (k * 72 * Math.PI) / 180;
      s += `<circle cx="${n(Math.cos(a) * 9)}" cy="${n(Math.sin(a) * 9)}" r="8" fill="${c}"/>`;
    }
    s += `<circle r="6" fill="#FFB300"/></g>`;
  }
  return s;
}

function leaf(x, y, len, angle, color, vein = '#ffffff') {
  return `<g transform="translate(${x} ${y}) rotate(${angle})">` +
    `<path d="M0 0 Q${len * 0.5} ${-len * 0.28} ${len} 0 Q${len * 0.5} ${len * 0.28} 0 0 Z" fill="${color}"/>` +
    `<path d="M0 0 L${len * 0.92} 0" stroke="${vein}" stroke-opacity="0.35" stroke-width="5" fill="none"/></g>`;
}

function fern(x, y, len, angle, color) {
  let s = `<g transform="translate(${x} ${y}) rotate(${angle})"><path d="M0 0 Q${len * 0.5} -30 ${len} -10" stroke="${color}" stroke-width="8" fill="none" stroke-linecap="round"/>`;
  for (let i = 1; i < 10; i++) {
    const t = i / 10;
    const px = len * t;
    const py = -30 * 4 * t * (1 - t) - 10 * t * t;
    const l = 70 * (1 - t * 0.7);
    s += `<ellipse cx="${n(px)}" cy="${n(py - l * 0.45)}" rx="12" ry="${n(l * 0.5)}" transform="rotate(-25 ${n(px)} ${n(py)})" fill="${color}"/>`;
    s += `<ellipse cx="${n(px)}" cy="${n(py + l * 0.45)}" rx="12" ry="${n(l * 0.5)}" transform="rotate(25 ${n(px)} ${n(py)})" fill="${color}"/>`;
  }
  return s + '</g>';
}

function palm(x, y, s, lean = 0) {
  let fronds = '';
  for (const a of [-160, -125, -90, -55, -20]) fronds += leaf(0, 0, 190, a, '#66BB6A', '#33691E');
  return `<g transform="translate(${x} ${y}) scale(${s})">` +
    `<path d="M-12 0 Q${-10 + lean * 0.5} -180 ${lean} -330 L${lean + 18} -328 Q${12 + lean * 0.5} -180 14 0 Z" fill="#A1887F"/>` +
    `<g transform="translate(${lean + 9} -330)">${fronds}<circle cx="-6" cy="8" r="14" fill="#8D6E63"/><circle cx="16" cy="10" r="14" fill="#795548"/></g></g>`;
}

function bubbles(seed, count, x0, x1, y0, y1) {
  const r = rng(seed);
  let s = '';
  for (let i = 0; i < count; i++) {
    const rad = 6 + r() * 16;
    s += `<circle cx="${n(x0 + r() * (x1 - x0))}" cy="${n(y0 + r() * (y1 - y0))}" r="${n(rad)}" fill="#ffffff" fill-opacity="0.18" stroke="#ffffff" stroke-opacity="0.6" stroke-width="3"/>`;
  }
  return s;
}

function seaweed(x, y, h, color, seed) {
  const r = rng(seed);
  let d = `M${x} ${y}`;
  const seg = 6;
  for (let i = 1; i <= seg; i++) {
    const yy = y - (h * i) / seg;
    const xx = x + (i % 2 ? 1 : -1) * (18 + r() * 10);
    d += ` Q${n(xx)} ${n(yy + h / seg / 2)} ${n(x)} ${n(yy)}`;
  }
  return `<path d="${d}" stroke="${color}" stroke-width="22" fill="none" stroke-linecap="round"/>`;
}

function building(x, w, h, color, win = '#ffffff') {
  let s = `<rect x="${x}" y="${H - 210 - h}" width="${w}" height="${h + 10}" rx="10" fill="${color}"/>`;
  for (let yy = H - 180 - h; yy < H - 250; yy += 62) {
    for (let xx = x + 22; xx < x + w - 40; xx += 52) {
      s += `<rect x="${xx}" y="${yy}" width="28" height="34" rx="6" fill="${win}" fill-opacity="0.55"/>`;
    }
  }
  return s;
}

function barn(x, y, s) {
  return `<g transform="translate(${x} ${y}) scale(${s})">` +
    `<path d="M-120 0 V-130 L0 -210 L120 -130 V0 Z" fill="#E57373"/>` +
    `<path d="M-135 -125 L0 -222 L135 -125" stroke="#FFFFFF" stroke-width="16" fill="none" stroke-linejoin="round" stroke-linecap="round"/>` +
    `<rect x="-45" y="-100" width="90" height="100" fill="#FFCDD2"/>` +
    `<path d="M-45 -100 L45 0 M45 -100 L-45 0" stroke="#E57373" stroke-width="10"/>` +
    `<rect x="-25" y="-170" width="50" height="40" rx="6" fill="#FFF3E0"/></g>`;
}

function fence(y, color = '#FFFFFF') {
  let s = `<g fill="${color}" fill-opacity="0.9">`;
  s += `<rect x="0" y="${y - 70}" width="${W}" height="14" rx="7"/><rect x="0" y="${y - 34}" width="${W}" height="14" rx="7"/>`;
  for (let x = 20; x < W; x += 90) s += `<path d="M${x} ${y} V${y - 100} L${x + 14} ${y - 116} L${x + 28} ${y - 100} V${y} Z"/>`;
  return s + '</g>';
}

function volcano(x, y, s) {
  return `<g transform="translate(${x} ${y}) scale(${s})">` +
    `<path d="M-330 0 L-70 -300 Q0 -320 70 -300 L330 0 Z" fill="#BCAAA4"/>` +
    `<path d="M-70 -300 Q0 -320 70 -300 L40 -250 Q20 -220 0 -250 Q-25 -210 -45 -255 Z" fill="#FFAB91"/>` +
    `<circle cx="-20" cy="-360" r="40" fill="#ECEFF1" fill-opacity="0.9"/><circle cx="30" cy="-400" r="52" fill="#ECEFF1" fill-opacity="0.85"/><circle cx="-10" cy="-460" r="60" fill="#ECEFF1" fill-opacity="0.75"/></g>`;
}

function waterWaves(y, color, seed) {
  const r = rng(seed);
  let s = '';
  for (let i = 0; i < 14; i++) {
    const x = r() * W;
    const yy = y + r() * 140;
    s += `<path d="M${n(x)} ${n(yy)} q20 -14 40 0 t40 0" stroke="${color}" stroke-width="6" fill="none" stroke-linecap="round" stroke-opacity="0.7"/>`;
  }
  return s;
}

const themes = {
  // The menu: a wide rainbow over soft hills, trees at the sides, flowers in the grass; the
  // middle stays calm for the pack cards.
  menu() {
    const sk = sky('sky', '#81D4FA', '#E1F5FE');
    const bows = ['#EF9A9A', '#FFCC80', '#FFF59D', '#C5E1A5', '#81D4FA', '#B39DDB'];
    let rainbow = '';
    bows.forEach((c, i) => {
      const r = 980 - i * 46;
      rainbow += `<path d="M${960 - r} 900 A${r} ${r * 0.78} 0 0 1 ${960 + r} 900" stroke="${c}" stroke-width="47" fill="none" stroke-opacity="0.7"/>`;
    });
    return svgDoc(W, H,
      sk.body + rainbow + sun(1730, 150, 70) + cloud(200, 150, 1.1) + cloud(1420, 110, 0.8) + cloud(760, 90, 0.7) +
      wavyBand(W, H, 760, [[45, 1100, 0.2], [18, 420, 1.5]], '#C5E1A5') +
      roundTree(150, 880, 1, '#81C784', '#EF5350', 101) + pine(1790, 870, 0.9, '#66BB6A') + pine(1660, 900, 0.65, '#9CCC65') +
      wavyBand(W, H, 870, [[30, 1300, 1.2], [12, 360, 0.4]], '#AED581') +
      wavyBand(W, H, 960, [[20, 900, 2.2], [8, 300, 1]], '#9CCC65') +
      flowers(102, 46, 900, 1070) + grassTufts(103, 28, 940, 1075, '#7CB342'),
      sk.defs + sunGlowDef);
  },
  savanna() {
    const sk = sky('sky', '#B3E5FC', '#FFF8E1');
    return svgDoc(W, H,
      sk.body + sun(1650, 190, 90) + cloud(280, 170, 1.1) + cloud(1050, 120, 0.8) +
      wavyBand(W, H, 690, [[40, 900, 0.5], [20, 420, 2]], '#D1C4E9') +
      wavyBand(W, H, 780, [[30, 1100, 1], [12, 380, 0]], '#E6EE9C') +
      acacia(260, 860, 1.1) + acacia(1720, 830, 0.8) +
      wavyBand(W, H, 880, [[25, 1300, 2], [10, 300, 1]], '#DCE775') +
      grassTufts(11, 26, 930, 1070, '#C0CA33'),
      sk.defs + sunGlowDef);
  },
  jungle() {
    const sk = sky('sky', '#E0F7FA', '#F1F8E9');
    let leaves = '';
    const tl = [[0, 0, 360, 20], [0, 60, 300, 50], [80, 0, 320, 75], [0, 200, 260, 5]];
    for (const [x, y, l, a] of tl) leaves += leaf(x, y, l, a, '#81C784');
    for (const [x, y, l, a] of tl) leaves += leaf(W - x, y, l, 180 - a, '#66BB6A');
    for (const [x, y, l, a] of [[0, H, 330, -30], [0, H - 60, 280, -60], [W, H, 330, -150], [W, H - 60, 290, -120]]) leaves += leaf(x, y, l, a, '#4CAF50');
    return svgDoc(W, H,
      sk.body + sun(960, 150, 70, '#FFF59D') +
      wavyBand(W, H, 720, [[35, 800, 1], [15, 350, 0]], '#C5E1A5') +
      roundTree(420, 800, 0.9, '#A5D6A7') + roundTree(1500, 790, 1, '#A5D6A7') +
      wavyBand(W, H, 850, [[25, 1000, 0], [10, 300, 2]], '#AED581') +
      `<g fill="none" stroke="#8BC34A" stroke-width="10" stroke-linecap="round"><path d="M520 0 Q540 120 500 230"/><path d="M1380 0 Q1350 100 1400 190"/></g>` +
      leaves + grassTufts(12, 20, 950, 1070, '#7CB342'),
      sk.defs + sunGlowDef);
  },
  farm() {
    const sk = sky('sky', '#81D4FA', '#E1F5FE');
    return svgDoc(W, H,
      sk.body + sun(230, 170, 85) + cloud(760, 150, 1) + cloud(1450, 110, 1.2) +
      wavyBand(W, H, 700, [[45, 1000, 0], [15, 330, 1]], '#C5E1A5') +
      barn(1620, 800, 0.9) + roundTree(1320, 790, 0.6, '#81C784') +
      wavyBand(W, H, 820, [[30, 1200, 2], [10, 400, 0]], '#AED581') +
      fence(1010) + grassTufts(21, 18, 1020, 1075, '#7CB342'),
      sk.defs + sunGlowDef);
  },
  meadow() {
    const sk = sky('sky', '#B3E5FC', '#FFFDE7');
    return svgDoc(W, H,
      sk.body + sun(1680, 180, 80) + cloud(200, 200, 0.9) + cloud(900, 130, 1.1) +
      wavyBand(W, H, 720, [[50, 1400, 1.5], [18, 500, 0]], '#DCEDC8') +
      roundTree(180, 820, 0.8, '#9CCC65') + pine(1780, 800, 0.8, '#81C784') + pine(1660, 830, 0.6, '#9CCC65') +
      wavyBand(W, H, 840, [[30, 1100, 0.3], [12, 350, 1]], '#C5E1A5') +
      flowers(31, 40, 900, 1070) + grassTufts(32, 20, 930, 1070, '#8BC34A'),
      sk.defs + sunGlowDef);
  },
  underwater() {
    const sk = sky('sea', '#B2EBF2', '#4FC3F7');
    let rays = '';
    for (const [x, w] of [[300, 140], [700, 90], [1150, 160], [1600, 110]]) {
      rays += `<path d="M${x} 0 L${x + w} 0 L${x + w + 260} ${H} L${x + 120} ${H} Z" fill="#ffffff" fill-opacity="0.10"/>`;
    }
    return svgDoc(W, H,
      sk.body + rays +
      wavyBand(W, H, 960, [[20, 700, 0], [8, 260, 1]], '#FFE0B2') +
      seaweed(90, 1010, 420, '#66BB6A', 1) + seaweed(170, 1020, 300, '#81C784', 2) +
      seaweed(1790, 1010, 440, '#66BB6A', 3) + seaweed(1720, 1030, 280, '#A5D6A7', 4) +
      `<g fill="#FFAB91"><circle cx="420" cy="1010" r="26"/><circle cx="450" cy="995" r="18"/></g>` +
      `<path d="${starPath(1420, 1010, 34, 15)}" fill="#FFCC80" stroke="#FFCC80" stroke-width="8" stroke-linejoin="round"/>` +
      bubbles(41, 14, 40, 300, 150, 900) + bubbles(42, 14, 1620, 1880, 150, 900),
      sk.defs);
  },
  beach() {
    const sk = sky('sky', '#81D4FA', '#E1F5FE');
    return svgDoc(W, H,
      sk.body + sun(1600, 170, 90) + cloud(300, 150, 1) + cloud(950, 200, 0.8) +
      `<rect x="0" y="560" width="${W}" height="400" fill="#4FC3F7"/>` +
      `<rect x="0" y="560" width="${W}" height="16" fill="#B3E5FC"/>` +
      waterWaves(600, '#E1F5FE', 51) +
      wavyBand(W, H, 840, [[25, 900, 0.4], [10, 300, 2]], '#FFF3E0') +
      wavyBand(W, H, 870, [[22, 1000, 1.4], [8, 320, 0]], '#FFE0B2') +
      palm(1780, 1000, 0.95, 60) +
      `<path d="${starPath(300, 1000, 36, 16)}" fill="#FFAB91" stroke="#FFAB91" stroke-width="8" stroke-linejoin="round"/>` +
      `<path d="M520 1030 a40 40 0 0 1 80 0 Z" fill="#F8BBD0"/>`,
      sk.defs + sunGlowDef);
  },
  city() {
    const sk = sky('sky', '#B3E5FC', '#F3E5F5');
    const cols = ['#D1C4E9', '#C5CAE9', '#F8BBD0', '#B2DFDB', '#FFE0B2'];
    let town = '';
    const r = rng(61);
    for (let x = -20, i = 0; x < W; i++) {
      const w = 150 + Math.floor(r() * 90);
      const h = 220 + Math.floor(r() * 260);
      town += building(x, w, h, cols[i % cols.length]);
      x += w + 20;
    }
    let dashes = '';
    for (let x = 30; x < W; x += 160) dashes += `<rect x="${x}" y="${H - 102}" width="90" height="14" rx="7" fill="#FFFFFF" fill-opacity="0.9"/>`;
    return svgDoc(W, H,
      sk.body + sun(1700, 150, 70) + cloud(400, 140, 1) + cloud(1200, 110, 0.9) + town +
      `<rect x="0" y="${H - 220}" width="${W}" height="50" fill="#C5E1A5"/>` +
      `<rect x="0" y="${H - 175}" width="${W}" height="175" fill="#B0BEC5"/>` +
      `<rect x="0" y="${H - 180}" width="${W}" height="12" fill="#ECEFF1"/>` + dashes,
      sk.defs + sunGlowDef);
  },
  countryroad() {
    const sk = sky('sky', '#81D4FA', '#FFF8E1');
    let dashes = '';
    for (let x = 30; x < W; x += 170) dashes += `<rect x="${x}" y="${H - 88}" width="90" height="12" rx="6" fill="#FFFFFF" fill-opacity="0.9"/>`;
    return svgDoc(W, H,
      sk.body + sun(260, 190, 80) + cloud(900, 160, 1.1) + cloud(1550, 120, 0.9) +
      wavyBand(W, H, 680, [[60, 1300, 0], [20, 500, 2]], '#D1C4E9') +
      wavyBand(W, H, 780, [[35, 1000, 1], [12, 380, 0]], '#C5E1A5') +
      roundTree(150, 850, 0.7, '#81C784') + pine(1700, 860, 0.7) + pine(1800, 880, 0.55, '#81C784') +
      wavyBand(W, H, 880, [[15, 1500, 0.5]], '#AED581') +
      `<rect x="0" y="${H - 150}" width="${W}" height="150" fill="#BCAAA4"/>` +
      `<rect x="0" y="${H - 156}" width="${W}" height="10" fill="#EFEBE9"/>` + dashes,
      sk.defs + sunGlowDef);
  },
  orchard() {
    const sk = sky('sky', '#B3E5FC', '#FFFDE7');
    return svgDoc(W, H,
      sk.body + sun(1680, 170, 85) + cloud(600, 150, 1) + cloud(1200, 220, 0.7) +
      wavyBand(W, H, 720, [[40, 1200, 0], [15, 400, 1]], '#DCEDC8') +
      roundTree(170, 900, 1.1, '#81C784', '#EF5350', 71) + roundTree(430, 860, 0.8, '#9CCC65', '#FFA726', 72) +
      roundTree(1520, 870, 0.85, '#9CCC65', '#FFEE58', 73) + roundTree(1780, 920, 1.15, '#81C784', '#EF5350', 74) +
      wavyBand(W, H, 900, [[20, 1000, 2], [8, 300, 0]], '#C5E1A5') +
      grassTufts(75, 20, 950, 1070, '#8BC34A'),
      sk.defs + sunGlowDef);
  },
  picnic() {
    const defs = linear('sky', [[0, '#FFF8E1'], [1, '#FFECB3']]) +
      `<pattern id="gingham" width="120" height="120" patternUnits="userSpaceOnUse">` +
      `<rect width="120" height="120" fill="#FFFFFF"/><rect width="60" height="120" fill="#F8BBD0" fill-opacity="0.55"/>` +
      `<rect width="120" height="60" fill="#F8BBD0" fill-opacity="0.55"/></pattern>`;
    let dots = '';
    const r = rng(81);
    for (let i = 0; i < 26; i++) dots += `<circle cx="${n(r() * W)}" cy="${n(r() * 560)}" r="${n(10 + r() * 14)}" fill="#FFCC80" fill-opacity="0.35"/>`;
    // bunting across the top and a row of bushes behind the table
    let flags = `<path d="M-20 40 Q480 170 960 60 Q1440 170 1940 40" stroke="#BCAAA4" stroke-width="5" fill="none"/>`;
    const flagColors = ['#F48FB1', '#FFE082', '#80DEEA', '#C5E1A5', '#CE93D8'];
    const arcs = [[[-20, 40], [480, 170], [960, 60]], [[960, 60], [1440, 170], [1940, 40]]];
    let i = 0;
    for (const [[x0, y0], [cx, cy], [x1, y1]] of arcs) {
      for (let k = 1; k <= 9; k++, i++) {
        const t = k / 10;
        const x = (1 - t) * (1 - t) * x0 + 2 * t * (1 - t) * cx + t * t * x1;
        const y = (1 - t) * (1 - t) * y0 + 2 * t * (1 - t) * cy + t * t * y1;
        const c = flagColors[i % flagColors.length];
        flags += `<path d="M${n(x - 30)} ${n(y)} L${n(x + 30)} ${n(y)} L${n(x)} ${n(y + 60)} Z" fill="${c}" stroke="${c}" stroke-width="6" stroke-linejoin="round"/>`;
      }
    }
    let bushes = '';
    for (let x = -40, k = 0; x < W + 80; x += 150, k++) bushes += `<circle cx="${x}" cy="${k % 2 ? 580 : 600}" r="${k % 2 ? 110 : 90}" fill="${k % 2 ? '#C5E1A5' : '#AED581'}"/>`;
    return svgDoc(W, H,
      `<rect width="${W}" height="${H}" fill="url(#sky)"/>` + dots + bushes + flags +
      `<rect x="0" y="600" width="${W}" height="${H - 600}" fill="url(#gingham)"/>` +
      `<rect x="0" y="592" width="${W}" height="16" fill="#F48FB1" fill-opacity="0.6"/>`,
      defs);
  },
  prehistoric() {
    const sk = sky('sky', '#FFE0B2', '#FFF8E1');
    return svgDoc(W, H,
      sk.body + sun(300, 180, 80, '#FFCC80') + cloud(1200, 140, 0.9, 0.8) +
      volcano(1450, 760, 1.1) +
      wavyBand(W, H, 740, [[40, 900, 1], [15, 300, 0]], '#DCE775') +
      wavyBand(W, H, 860, [[25, 1200, 0], [10, 350, 2]], '#C5E1A5') +
      fern(0, 1080, 300, -60, '#7CB342') + fern(20, 1080, 260, -30, '#9CCC65') +
      fern(W, 1080, 300, -120, '#7CB342') + fern(W - 20, 1080, 260, -150, '#9CCC65') +
      grassTufts(91, 14, 960, 1070, '#9E9D24'),
      sk.defs + sunGlowDef);
  },
  lagoon() {
    const sk = sky('sky', '#B2EBF2', '#F1F8E9');
    return svgDoc(W, H,
      sk.body + sun(1650, 160, 75) + cloud(350, 150, 1) + cloud(1000, 110, 0.8) +
      wavyBand(W, H, 640, [[50, 700, 0], [20, 260, 1]], '#C5E1A5') +
      `<ellipse cx="960" cy="860" rx="760" ry="120" fill="#81D4FA"/>` +
      `<ellipse cx="960" cy="845" rx="700" ry="90" fill="#B3E5FC"/>` +
      palm(160, 1000, 0.9, 50) + palm(1760, 990, 0.8, -50) +
      wavyBand(W, H, 960, [[18, 900, 2], [8, 280, 0]], '#AED581') +
      fern(300, 1080, 220, -70, '#7CB342') + fern(1620, 1080, 220, -110, '#7CB342'),
      sk.defs + sunGlowDef);
  },
  // A playroom: a pale wall with a dotted border, a shelf of blocks high on the left, a
  // window with a cloud, a soft rug on the wooden floor.
  playroom() {
    const wall = sky('wall', '#FFF3E0', '#FFE0B2');
    let dots = '';
    for (let x = 40; x < W; x += 80) dots += `<circle cx="${x}" cy="60" r="14" fill="${['#F8BBD0', '#B3E5FC', '#C5E1A5', '#FFF59D'][(x / 80) % 4 | 0]}"/>`;
    let blocks = '';
    ['#EF9A9A', '#90CAF9', '#FFF59D', '#A5D6A7'].forEach((c, i) => {
      blocks += `<rect x="${120 + i * 70}" y="${186 - (i % 2) * 10}" width="60" height="${60 + (i % 2) * 10}" rx="8" fill="${c}"/>`;
    });
    let boards = '';
    for (let x = 0; x < W; x += 160) boards += `<rect x="${x}" y="820" width="156" height="260" fill="${(x / 160) % 2 ? '#D7CCC8' : '#BCAAA4'}"/>`;
    return svgDoc(W, H,
      wall.body + dots +
      `<rect x="100" y="246" width="320" height="20" rx="8" fill="#A1887F"/>` + blocks +
      `<rect x="1480" y="130" width="300" height="240" rx="20" fill="#B3E5FC" stroke="#FFFFFF" stroke-width="18"/>` +
      `<path d="M1630 130 V370 M1480 250 H1780" stroke="#FFFFFF" stroke-width="12"/>` + cloud(1570, 210, 0.35) +
      boards + `<rect x="0" y="812" width="${W}" height="14" fill="#8D6E63"/>` +
      `<ellipse cx="960" cy="980" rx="700" ry="80" fill="#CE93D8" fill-opacity="0.45"/>` +
      `<ellipse cx="960" cy="980" rx="600" ry="58" fill="none" stroke="#FFFFFF" stroke-opacity="0.6" stroke-width="10" stroke-dasharray="30 24"/>`,
      wall.defs);
  },
  // A living room: striped wallpaper, a picture frame and a lamp at the sides, a skirting
  // board and a warm floor.
  livingroom() {
    const wall = sky('wall', '#E8F5E9', '#F1F8E9');
    let stripes = '';
    for (let x = 0; x < W; x += 120) stripes += `<rect x="${x}" y="0" width="50" height="820" fill="#DCEDC8" fill-opacity="0.55"/>`;
    return svgDoc(W, H,
      wall.body + stripes +
      `<rect x="140" y="150" width="260" height="200" rx="12" fill="#FFF8E1" stroke="#BCAAA4" stroke-width="18"/>` +
      `<path d="M170 320 L240 230 L290 290 L320 260 L370 320 Z" fill="#AED581"/><circle cx="330" cy="200" r="26" fill="#FFE082"/>` +
      `<path d="M1700 220 L1800 220 L1830 320 L1670 320 Z" fill="#FFE0B2"/>` +
      `<rect x="1742" y="320" width="16" height="480" fill="#A1887F"/><ellipse cx="1750" cy="805" rx="70" ry="16" fill="#A1887F"/>` +
      `<rect x="0" y="800" width="${W}" height="${H - 800}" fill="#D7CCC8"/>` +
      `<rect x="0" y="790" width="${W}" height="24" fill="#FFFFFF"/>` +
      `<ellipse cx="960" cy="990" rx="720" ry="70" fill="#FFCCBC" fill-opacity="0.6"/>`,
      wall.defs);
  },
  // A garden: a blue sky, a white picket fence, flower beds and a path.
  garden() {
    const sk = sky('sky', '#B3E5FC', '#F1F8E9');
    return svgDoc(W, H,
      sk.body + sun(1700, 160, 75) + cloud(300, 140, 0.9) + cloud(1100, 110, 0.8) +
      wavyBand(W, H, 700, [[30, 1000, 0.7], [12, 330, 2]], '#C5E1A5') +
      roundTree(150, 820, 0.85, '#81C784', '#F48FB1', 111) + roundTree(1790, 810, 0.75, '#9CCC65', '#FFF59D', 112) +
      fence(900) +
      wavyBand(W, H, 920, [[14, 900, 1.3], [6, 300, 0]], '#AED581') +
      flowers(113, 60, 930, 1075) + grassTufts(114, 24, 950, 1075, '#7CB342'),
      sk.defs + sunGlowDef);
  },
  // A stage: curtains at the sides, footlights along its front, a soft spotlight.
  stage() {
    const back = sky('back', '#EDE7F6', '#D1C4E9');
    let folds = '';
    for (const side of [0, 1]) {
      for (let i = 0; i < 4; i++) {
        const x = side ? W - 60 - i * 60 : i * 60;
        folds += `<rect x="${x}" y="0" width="60" height="900" fill="${i % 2 ? '#EF9A9A' : '#E57373'}"/>`;
      }
    }
    let lights = '';
    for (let x = 100; x < W; x += 180) lights += `<ellipse cx="${x}" cy="910" rx="34" ry="14" fill="#FFF59D"/>`;
    return svgDoc(W, H,
      back.body +
      `<ellipse cx="960" cy="860" rx="520" ry="90" fill="#FFFDE7" fill-opacity="0.7"/>` +
      `<path d="M0 0 H${W} V110 Q${W / 2} 190 0 110 Z" fill="#E57373"/>` + folds +
      `<rect x="0" y="900" width="${W}" height="${H - 900}" fill="#BCAAA4"/>` +
      `<rect x="0" y="890" width="${W}" height="20" fill="#8D6E63"/>` + lights,
      back.defs);
  },
  // A playing field: a sky over distant stands, the white lines of the grass.
  field() {
    const sk = sky('sky', '#B3E5FC', '#E1F5FE');
    let stands = '';
    const cols = ['#F8BBD0', '#FFF59D', '#B3E5FC', '#C5E1A5', '#FFCCBC'];
    for (let x = 0, i = 0; x < W; x += 36, i++) stands += `<circle cx="${x + 18}" cy="${600 - (i % 3) * 6}" r="14" fill="${cols[i % cols.length]}"/>`;
    return svgDoc(W, H,
      sk.body + sun(1650, 150, 70) + cloud(400, 130, 0.9) + cloud(1100, 170, 0.7) +
      `<rect x="0" y="560" width="${W}" height="90" fill="#CFD8DC"/>` + stands +
      `<rect x="0" y="650" width="${W}" height="${H - 650}" fill="#AED581"/>` +
      `<rect x="0" y="650" width="${W}" height="130" fill="#9CCC65"/>` + `<rect x="0" y="910" width="${W}" height="130" fill="#9CCC65"/>` +
      `<path d="M0 700 H${W} M960 700 V1080" stroke="#FFFFFF" stroke-width="10" stroke-opacity="0.85"/>` +
      `<ellipse cx="960" cy="890" rx="200" ry="60" fill="none" stroke="#FFFFFF" stroke-width="10" stroke-opacity="0.85"/>`,
      sk.defs + sunGlowDef);
  },
  // A workshop: wooden boards on the wall, a pegboard with a few hooks, a workbench edge.
  workshop() {
    const wall = sky('wall', '#FFF8E1', '#FFECB3');
    let planks = '';
    for (let y = 0; y < 800; y += 100) planks += `<rect x="0" y="${y}" width="${W}" height="96" fill="${(y / 100) % 2 ? '#FFE0B2' : '#FFECB3'}"/>`;
    let holes = '';
    for (let x = 1420; x < 1840; x += 40) for (let y = 130; y < 420; y += 40) holes += `<circle cx="${x}" cy="${y}" r="5" fill="#A1887F"/>`;
    return svgDoc(W, H,
      wall.body + planks +
      `<rect x="1400" y="110" width="460" height="330" rx="16" fill="#D7CCC8"/>` + holes +
      `<rect x="100" y="180" width="300" height="28" rx="10" fill="#A1887F"/>` +
      `<rect x="130" y="120" width="60" height="60" rx="10" fill="#90CAF9"/><rect x="210" y="100" width="70" height="80" rx="10" fill="#EF9A9A"/><rect x="300" y="130" width="60" height="50" rx="10" fill="#A5D6A7"/>` +
      `<rect x="0" y="800" width="${W}" height="${H - 800}" fill="#BCAAA4"/>` +
      `<rect x="0" y="790" width="${W}" height="30" fill="#8D6E63"/>`,
      wall.defs);
  },
};

export function backgroundSvg(theme) {
  const f = themes[theme];
  if (!f) throw new Error(`no background theme "${theme}"`);
  return f();
}
