// Fruits drawn for the Fruits pack in the flat style of the emoji pictures, where the emoji
// set's own would cast a round shadow like every other round fruit.
import { svgDoc } from './svg.mjs';

// Upright, with a tall crown of spiky leaves.
function pineapple() {
  let leaves = '';
  const fan = [[-84, 84, '#558B2F'], [-45, 112, '#7CB342'], [-9, 126, '#689F38'], [27, 116, '#7CB342'], [63, 94, '#558B2F']];
  for (const [dx, h, c] of fan) {
    leaves += `<path d="M${160 - 12} 128 Q${160 + dx * 0.5 - 6} ${128 - h * 0.6} ${160 + dx} ${128 - h} Q${160 + dx * 0.5 + 10} ${128 - h * 0.5} ${160 + 12} 128 Z" fill="${c}"/>`;
  }
  let scales = '';
  for (let i = -3; i <= 3; i++) {
    scales += `<path d="M${160 + i * 30 - 60} 130 L${160 + i * 30 + 60} 300" stroke="#E65100" stroke-width="4" stroke-opacity="0.5"/>`;
    scales += `<path d="M${160 + i * 30 + 60} 130 L${160 + i * 30 - 60} 300" stroke="#E65100" stroke-width="4" stroke-opacity="0.5"/>`;
  }
  return svgDoc(320, 320,
    leaves +
    `<defs><clipPath id="body"><ellipse cx="160" cy="218" rx="60" ry="90"/></clipPath></defs>` +
    `<ellipse cx="160" cy="218" rx="60" ry="90" fill="#FFB300"/>` +
    `<g clip-path="url(#body)">${scales}</g>`);
}

// A thin wedge cut from the melon, lying on its side: green rind along the curve, red flesh,
// black seeds. (The emoji set's half melon casts the same round shadow as the other fruits.)
function watermelon() {
  const seeds = [[160, 90], [145, 150], [175, 150], [160, 210]]
    .map(([x, y]) => `<ellipse cx="${x}" cy="${y}" rx="6" ry="10" fill="#3E2723"/>`).join('');
  return svgDoc(320, 320,
    `<g transform="rotate(270 160 160)">` +
    `<path d="M160 310 L88 26 Q160 4 232 26 Z" fill="#43A047"/>` +
    `<path d="M160 292 L98 36 Q160 16 222 36 Z" fill="#F1F8E9"/>` +
    `<path d="M160 278 L106 44 Q160 26 214 44 Z" fill="#EF5350"/>` + seeds + `</g>`);
}

// A slice of star fruit: five points round a pale centre with its seeds.
function starfruit() {
  const star = (r1, r2) => {
    const pts = [];
    for (let i = 0; i < 10; i++) {
      const a = (-90 + i * 36) * Math.PI / 180, r = i % 2 ? r2 : r1;
      pts.push(`${(160 + Math.cos(a) * r).toFixed(1)} ${(166 + Math.sin(a) * r).toFixed(1)}`);
    }
    return `M${pts.join(' L')} Z`;
  };
  let seeds = '';
  for (let i = 0; i < 5; i++) {
    const a = (-90 + i * 72) * Math.PI / 180;
    seeds += `<ellipse cx="${(160 + Math.cos(a) * 22).toFixed(1)}" cy="${(166 + Math.sin(a) * 22).toFixed(1)}" rx="5" ry="9" transform="rotate(${i * 72} ${(160 + Math.cos(a) * 22).toFixed(1)} ${(166 + Math.sin(a) * 22).toFixed(1)})" fill="#8D6E63"/>`;
  }
  return svgDoc(320, 320,
    `<path d="${star(150, 37)}" fill="#C0CA33" stroke="#C0CA33" stroke-width="18" stroke-linejoin="round"/>` +
    `<path d="${star(132, 31)}" fill="#FFF176" stroke="#FFF176" stroke-width="10" stroke-linejoin="round"/>` +
    `<circle cx="160" cy="166" r="30" fill="#FFF9C4"/>` + seeds);
}

// A whole orange with its stalk and one leaf, the dimpled peel catching the light.
function orange() {
  let dimples = '';
  for (const [x, y] of [[120, 170], [150, 210], [196, 190], [210, 240], [130, 250], [176, 266], [236, 200]]) {
    dimples += `<circle cx="${x}" cy="${y}" r="4" fill="#EF6C00"/>`;
  }
  return svgDoc(320, 320,
    `<circle cx="166" cy="200" r="112" fill="#FB8C00"/>` +
    `<ellipse cx="128" cy="160" rx="34" ry="22" transform="rotate(-35 128 160)" fill="#FFB74D"/>` + dimples +
    `<path d="M164 92 Q162 70 172 52" stroke="#5D4037" stroke-width="10" fill="none" stroke-linecap="round"/>` +
    `<path d="M172 60 Q214 4 300 18 Q262 86 172 60 Z" fill="#43A047"/>` +
    `<path d="M180 58 Q230 34 282 24" stroke="#2E7D32" stroke-width="5" fill="none" stroke-linecap="round"/>`);
}

// One long banana, curved like a moon, its stalk at the top and a dark tip below.
function banana() {
  return svgDoc(320, 320,
    `<path d="M244 40 Q272 150 212 236 Q154 310 42 292 Q28 286 40 274 Q118 254 160 190 Q200 128 204 46 Z" fill="#FDD835"/>` +
    `<path d="M244 40 Q272 150 212 236 Q154 310 42 292 Q150 282 200 210 Q240 144 230 44 Z" fill="#F9A825"/>` +
    `<path d="M206 48 L204 14 Q224 4 242 12 L244 42 Z" fill="#8D6E63"/>` +
    `<ellipse cx="40" cy="284" rx="10" ry="8" fill="#5D4037"/>`);
}

// Three blueberries apart on a little twig with two leaves, each with its crown.
function blueberries() {
  const berry = (x, y, r) =>
    `<circle cx="${x}" cy="${y}" r="${r}" fill="#3949AB"/>` +
    `<circle cx="${x - r * 0.35}" cy="${y - r * 0.35}" r="${r * 0.28}" fill="#7986CB"/>` +
    `<path d="${starShape(x + r * 0.1, y - r * 0.05, r * 0.3, r * 0.12)}" fill="#1A237E"/>`;
  return svgDoc(320, 320,
    `<path d="M40 40 Q120 70 160 150 M112 76 Q100 150 70 214 M150 132 Q220 150 250 230" stroke="#6D4C41" stroke-width="9" fill="none" stroke-linecap="round"/>` +
    `<path d="M40 40 Q30 90 76 100 Q80 56 40 40 Z" fill="#66BB6A"/>` +
    `<path d="M120 80 Q170 40 214 60 Q180 104 120 80 Z" fill="#43A047"/>` +
    berry(66, 240, 48) + berry(254, 246, 52) + berry(170, 176, 44));
}

// A long bunch of grapes hanging from its stalk under a broad vine leaf, narrowing to one
// grape at the bottom.
function grapes() {
  const rows = [[3, 132], [3, 176], [2, 218], [2, 258], [1, 298]];
  let bunch = '';
  rows.forEach(([count, y], row) => {
    for (let i = 0; i < count; i++) {
      const x = 132 + (i - (count - 1) / 2) * 42 + (row % 2 ? 4 : -4);
      const c = (i + row) % 2 ? '#7B1FA2' : '#8E24AA';
      bunch += `<circle cx="${x}" cy="${y}" r="23" fill="${c}"/><circle cx="${x - 8}" cy="${y - 8}" r="6" fill="#CE93D8"/>`;
    }
  });
  return svgDoc(320, 320,
    `<path d="M132 110 Q130 70 150 40" stroke="#6D4C41" stroke-width="10" fill="none" stroke-linecap="round"/>` +
    // the vine leaf: three rounded lobes
    `<path d="M150 44 Q170 0 214 8 Q232 -4 262 18 Q312 20 310 64 Q318 96 290 112 Q262 140 226 118 Q190 116 180 90 Q150 80 150 44 Z" fill="#7CB342"/>` +
    `<path d="M156 46 L284 44 M200 46 L236 104 M230 44 L290 90" stroke="#558B2F" stroke-width="6" fill="none" stroke-linecap="round"/>` +
    bunch);
}

function starShape(cx, cy, outer, inner) {
  const pts = [];
  for (let i = 0; i < 10; i++) {
    const a = (-90 + i * 36) * Math.PI / 180, r = i % 2 ? inner : outer;
    pts.push(`${(cx + Math.cos(a) * r).toFixed(1)} ${(cy + Math.sin(a) * r).toFixed(1)}`);
  }
  return `M${pts.join(' L')} Z`;
}

// An apple eaten down to its core: red at both ends, a narrow waist, a stalk and a leaf (the
// pack lays it on its side).
function appleCore() {
  return svgDoc(320, 320,
    `<path d="M160 40 Q150 20 156 4" stroke="#5D4037" stroke-width="10" fill="none" stroke-linecap="round"/>` +
    `<path d="M164 30 Q196 6 226 18 Q200 44 164 30 Z" fill="#7CB342"/>` +
    `<path d="M90 44 Q160 24 230 44 Q236 70 212 84 Q176 100 176 160 Q176 220 212 236 Q236 250 230 276 Q160 300 90 276 Q84 250 108 236 Q144 220 144 160 Q144 100 108 84 Q84 70 90 44 Z" fill="#FFF3C4"/>` +
    `<path d="M90 44 Q160 24 230 44 Q222 60 160 56 Q98 60 90 44 Z M90 276 Q160 300 230 276 Q222 262 160 264 Q98 262 90 276 Z" fill="#E53935"/>` +
    `<ellipse cx="154" cy="150" rx="5" ry="9" fill="#5D4037"/><ellipse cx="166" cy="172" rx="5" ry="9" fill="#5D4037"/>` +
    `<path d="M160 292 L160 312" stroke="#5D4037" stroke-width="8" stroke-linecap="round"/>`);
}

// A red apple hanging by its stalk from a branch with two leaves.
function apple() {
  return svgDoc(320, 320,
    `<path d="M10 60 Q160 40 310 70" stroke="#6D4C41" stroke-width="16" fill="none" stroke-linecap="round"/>` +
    `<path d="M60 58 Q40 20 80 6 Q96 40 60 58 Z M250 66 Q290 40 306 80 Q270 96 250 66 Z" fill="#66BB6A"/>` +
    `<path d="M160 52 L160 150" stroke="#6D4C41" stroke-width="8"/>` +
    `<g transform="translate(160 190) scale(0.72) translate(-160 -130)"><path d="M160 130 Q200 100 236 130 Q270 180 240 250 Q210 300 160 280 Q110 300 80 250 Q50 180 84 130 Q120 100 160 130 Z" fill="#E53935"/>` +
    `<ellipse cx="120" cy="170" rx="14" ry="24" fill="#EF9A9A"/></g>`);
}

// A banana half peeled, its skin in two flaps hanging open below the white fruit (the pack
// lays it on its side).
function peeledBanana() {
  return svgDoc(320, 320,
    `<path d="M146 150 Q136 60 164 14 Q194 50 186 150 Z" fill="#FFF8E1"/>` +
    `<path d="M150 150 Q96 170 60 240 Q110 214 156 200 Z" fill="#FDD835"/>` +
    `<path d="M182 150 Q236 170 268 240 Q218 214 176 200 Z" fill="#FBC02D"/>` +
    `<path d="M144 146 L188 146 L182 270 Q166 300 150 270 Z" fill="#FDD835"/><rect x="156" y="276" width="18" height="34" rx="6" fill="#6D4C41"/>`);
}

// A pea pod bent like a smile, open to show its peas, its stalk curling into a tendril.
function peaPod() {
  const peas = [[86, 188], [128, 206], [172, 212], [216, 202], [256, 182]]
    .map(([x, y]) => `<circle cx="${x}" cy="${y}" r="19" fill="#9CCC65"/>`).join('');
  return svgDoc(320, 320,
    `<path d="M40 150 Q30 110 60 96 Q84 88 90 112" stroke="#558B2F" stroke-width="9" fill="none" stroke-linecap="round"/>` +
    `<path d="M40 150 Q160 250 300 150 Q296 190 270 214 Q160 290 60 206 Q36 182 40 150 Z" fill="#7CB342"/>` +
    `<path d="M56 166 Q160 236 286 164 Q160 212 56 166 Z" fill="#558B2F"/>` + peas);
}

export const drawnFruits = {
  appleCore, apple, peeledBanana, peaPod, pineapple, watermelon, starfruit, orange, banana, blueberries, grapes };
