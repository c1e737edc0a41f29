// Sea animals drawn for the Sea pack in the flat style of the emoji pictures, where the emoji
// set's own are round-bodied and cast shadows a child mixes up (the whale beside the crab).
import { svgDoc, starPath } from './svg.mjs';

const eye = (x, y, r = 9) =>
  `<circle cx="${x}" cy="${y}" r="${r}" fill="#3E2723"/><circle cx="${x - r * 0.35}" cy="${y - r * 0.35}" r="${r * 0.35}" fill="#ffffff"/>`;

// Five long, rounded arms round a small middle, dotted on top.
function starfish() {
  let dots = '';
  for (let i = 0; i < 5; i++) {
    const a = (-90 + i * 72) * Math.PI / 180;
    for (const r of [34, 64, 92]) {
      dots += `<circle cx="${(160 + Math.cos(a) * r).toFixed(1)}" cy="${(168 + Math.sin(a) * r).toFixed(1)}" r="${r > 80 ? 5 : 7}" fill="#FFE0B2"/>`;
    }
  }
  return svgDoc(320, 320,
    `<path d="${starPath(160, 168, 140, 44)}" fill="#FF7043" stroke="#FF7043" stroke-width="26" stroke-linejoin="round"/>` +
    `<path d="${starPath(160, 168, 118, 36)}" fill="#FF8A65" stroke="#FF8A65" stroke-width="14" stroke-linejoin="round"/>` +
    dots + eye(146, 150, 8) + eye(174, 150, 8) +
    `<path d="M148 176 Q160 186 172 176" stroke="#3E2723" stroke-width="5" fill="none" stroke-linecap="round"/>`);
}

// Upright, its head bent forward with a long snout, a curled tail below, a fin on its back.
function seahorse() {
  return svgDoc(320, 320,
    // back fin
    `<path d="M196 150 Q236 150 238 186 Q214 196 194 186 Z" fill="#FFCA28"/>` +
    // body and curled tail
    `<path d="M150 70 Q208 86 204 156 Q200 206 170 234 Q146 258 160 282 Q178 300 196 282 Q204 270 192 262 Q184 270 178 264 Q172 254 186 240 Q226 204 226 150 Q226 70 160 54 Z" fill="#FFA000"/>` +
    `<path d="M150 70 Q118 90 126 150 Q132 196 170 234 Q200 206 204 156 Q208 86 150 70 Z" fill="#FFB300"/>` +
    `<path d="M134 110 Q150 112 170 104 M132 140 Q152 142 180 132 M138 170 Q158 172 184 162 M150 200 Q166 202 182 192" stroke="#FFE082" stroke-width="6" fill="none" stroke-linecap="round"/>` +
    // head, snout pointing forward and down
    `<path d="M124 40 Q150 20 178 44 Q190 66 170 80 Q150 90 130 82 Z" fill="#FFA000"/>` +
    `<path d="M132 62 L70 92 Q62 100 72 106 L138 84 Z" fill="#FFA000"/>` +
    // crown
    `<path d="M140 30 L146 8 L156 28 L166 10 L170 36 Z" fill="#FFCA28"/>` +
    eye(156, 54, 9));
}

// A long blue whale swimming along, its tail raised, a spout from its blowhole.
function whale() {
  return svgDoc(320, 320,
    // spout
    `<path d="M92 120 Q90 90 96 76 Q80 60 60 64 Q76 54 96 66 Q104 46 124 44 Q110 58 104 74 Q122 64 140 72 Q116 76 104 90 Q104 106 102 120 Z" fill="#4FC3F7"/>` +
    // tail
    `<path d="M250 180 Q276 160 282 124 Q296 112 318 120 Q300 130 294 146 Q310 160 314 178 Q294 166 280 168 Q272 190 252 206 Z" fill="#1565C0"/>` +
    // body
    `<path d="M10 178 Q14 122 96 120 Q200 118 262 178 Q250 222 150 226 Q40 230 10 178 Z" fill="#1E88E5"/>` +
    `<path d="M14 186 Q90 226 220 206 Q180 226 120 226 Q40 226 14 186 Z" fill="#BBDEFB"/>` +
    // flipper
    `<path d="M110 196 Q130 226 108 244 Q98 224 96 200 Z" fill="#1565C0"/>` +
    eye(60, 164, 8) +
    `<path d="M20 190 Q40 200 64 194" stroke="#0D47A1" stroke-width="5" fill="none" stroke-linecap="round"/>`);
}

export const drawnSea = { starfish, seahorse, whale };
