// Farm pictures drawn in the flat style of the emoji pictures, where the emoji set has none
// whose shadow stands apart from the farm animals'.
import { svgDoc } from './svg.mjs';

// A windmill: a tapering tower with a cap, four sails crossed in front of it.
function windmill() {
  const sail = (angle) =>
    `<g transform="rotate(${angle} 160 104)"><rect x="152" y="-10" width="16" height="114" fill="#8D6E63"/>` +
    `<rect x="168" y="4" width="22" height="92" rx="4" fill="#FFF8E1" stroke="#A1887F" stroke-width="4"/></g>`;
  return svgDoc(320, 320,
    `<path d="M118 120 L202 120 L226 312 L94 312 Z" fill="#EF5350"/>` +
    `<path d="M148 312 L148 262 Q160 246 172 262 L172 312 Z" fill="#6D4C41"/>` +
    `<rect x="146" y="176" width="28" height="28" rx="4" fill="#FFF59D"/>` +
    `<path d="M108 124 Q160 70 212 124 Z" fill="#8D6E63"/>` +
    sail(45) + sail(135) + sail(225) + sail(315) +
    `<circle cx="160" cy="104" r="12" fill="#5D4037"/>`);
}

// A long carrot lying slantwise, its leafy top sprouting up at the thick end.
function carrot() {
  return svgDoc(320, 320,
    `<path d="M206 96 Q214 40 196 12 Q230 38 224 96 Z" fill="#43A047"/>` +
    `<path d="M222 100 Q264 60 302 64 Q276 92 232 112 Z" fill="#66BB6A"/>` +
    `<path d="M214 98 Q232 50 268 28 Q254 72 228 106 Z" fill="#7CB342"/>` +
    `<path d="M196 92 Q236 100 236 132 Q236 150 218 170 L40 306 Q28 312 24 300 L170 112 Q182 94 196 92 Z" fill="#FB8C00"/>` +
    `<path d="M150 150 l26 12 M110 200 l24 12 M74 246 l20 10 M184 124 l20 12" stroke="#E65100" stroke-width="6" stroke-linecap="round"/>`);
}

// A sunflower on its tall, bending stem with two leaves: a ring of petals round a big brown
// middle, turned towards the sun.
function sunflower() {
  let petals = '';
  for (let i = 0; i < 14; i++) {
    petals += `<ellipse cx="206" cy="14" rx="12" ry="28" transform="rotate(${i * 360 / 14} 206 66)" fill="${i % 2 ? '#FFB300' : '#FDD835'}"/>`;
  }
  return svgDoc(320, 320,
    `<path d="M150 318 Q144 200 186 100" stroke="#558B2F" stroke-width="14" fill="none" stroke-linecap="round"/>` +
    `<path d="M148 262 Q96 216 40 238 Q86 290 148 272 Z" fill="#7CB342"/>` +
    `<path d="M152 206 Q200 170 246 190 Q208 232 152 216 Z" fill="#689F38"/>` +
    petals + `<circle cx="206" cy="66" r="32" fill="#6D4C41"/><circle cx="206" cy="66" r="22" fill="#5D4037"/>` +
    `<circle cx="198" cy="58" r="3.5" fill="#8D6E63"/><circle cx="214" cy="62" r="3.5" fill="#8D6E63"/><circle cx="204" cy="76" r="3.5" fill="#8D6E63"/>`);
}

// A scarecrow on its pole, arms out wide, a straw hat on its sack head.
function scarecrow() {
  let straw = '';
  for (const [x, y, dx, dy] of [[26, 118, -16, 8], [26, 130, -18, 20], [294, 118, 16, 8], [294, 130, 18, 20], [140, 246, -6, 22], [180, 246, 6, 22], [160, 248, 0, 24]]) {
    straw += `<path d="M${x} ${y} l${dx} ${dy}" stroke="#FBC02D" stroke-width="7" stroke-linecap="round"/>`;
  }
  return svgDoc(320, 320,
    `<rect x="152" y="60" width="16" height="256" rx="6" fill="#795548"/>` +
    straw +
    // arms along the cross bar, in a checked shirt
    `<path d="M24 108 L296 108 L296 138 L24 138 Z" fill="#E53935"/>` +
    `<path d="M60 108 v30 M100 108 v30 M220 108 v30 M260 108 v30 M24 123 h272" stroke="#B71C1C" stroke-width="5"/>` +
    // shirt and trousers
    `<path d="M118 108 L202 108 L196 200 L124 200 Z" fill="#E53935"/>` +
    `<path d="M124 196 L196 196 L190 250 L166 250 L160 220 L154 250 L130 250 Z" fill="#1E88E5"/>` +
    `<rect x="148" y="200" width="24" height="20" fill="#FFCA28"/>` +
    // head and hat
    `<circle cx="160" cy="78" r="32" fill="#FFE0B2"/>` +
    `<path d="M104 54 Q160 40 216 54 Q190 62 160 62 Q130 62 104 54 Z" fill="#F9A825"/>` +
    `<path d="M128 54 Q132 14 160 12 Q188 14 192 54 Z" fill="#FBC02D"/>` +
    `<rect x="128" y="40" width="64" height="10" fill="#8D6E63"/>` +
    `<circle cx="148" cy="76" r="6" fill="#5D4037"/><circle cx="172" cy="76" r="6" fill="#5D4037"/>` +
    `<path d="M144 92 Q160 104 176 92" stroke="#5D4037" stroke-width="4" fill="none" stroke-linecap="round"/>`);
}

// A white picket fence: four pointed pickets on two rails, with the sky between them.
function fence() {
  let p = '';
  for (let i = 0; i < 4; i++) { const x = 24 + i * 82; p += `<path d="M${x} 300 L${x} 70 L${x + 14} 50 L${x + 28} 70 L${x + 28} 300 Z" fill="#FFFFFF" stroke="#BCAAA4" stroke-width="4"/>`; }
  return svgDoc(320, 320, `<rect x="6" y="110" width="308" height="16" fill="#D7CCC8"/><rect x="6" y="230" width="308" height="16" fill="#D7CCC8"/>` + p);
}

// A hay fork leaning on a slant: a long wooden handle and three thin tines.
function pitchfork() {
  return svgDoc(320, 320, `<g transform="rotate(-30 160 160)"><rect x="152" y="100" width="16" height="220" rx="8" fill="#8D6E63"/>` +
    `<path d="M110 110 Q110 80 160 80 Q210 80 210 110 L210 10 L198 10 L198 96 L166 96 L166 4 L154 4 L154 96 L122 96 L122 10 L110 10 Z" fill="#90A4AE"/></g>`);
}

// A horseshoe standing on its two ends, its nail holes in a row.
function horseshoe() {
  return svgDoc(320, 320, `<path d="M70 300 L70 160 A90 90 0 0 1 250 160 L250 300 L196 300 L196 160 A36 36 0 0 0 124 160 L124 300 Z" fill="#90A4AE"/>` +
    [[97, 180], [97, 240], [223, 180], [223, 240], [130, 96], [190, 96]].map(([x, y]) => `<circle cx="${x}" cy="${y}" r="8" fill="#455A64"/>`).join(''));
}

// A grey mouse crouching low, its long thin tail curling up behind it.
function mouse() {
  return svgDoc(320, 320, `<path d="M200 230 Q280 230 300 160 Q310 110 280 90" stroke="#9E9E9E" stroke-width="10" fill="none" stroke-linecap="round"/>` +
    `<path d="M30 240 Q60 170 130 160 Q210 160 210 240 Z" fill="#BDBDBD"/><circle cx="70" cy="170" r="26" fill="#BDBDBD"/><circle cx="70" cy="170" r="14" fill="#F8BBD0"/><circle cx="48" cy="210" r="5" fill="#3E2723"/><circle cx="28" cy="236" r="7" fill="#F06292"/>`);
}

export const drawnFarm = {
  fence, pitchfork, horseshoe, mouse, windmill, carrot, sunflower, scarecrow };
