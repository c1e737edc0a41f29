// Animals drawn for the Animals pack in the flat style of the emoji pictures, where the emoji
// set's own stand on four legs and cast the same blocky shadow as the elephant's.
import { svgDoc } from './svg.mjs';

const eye = (x, y, r = 9) =>
  `<circle cx="${x}" cy="${y}" r="${r}" fill="#3E2723"/><circle cx="${x - r * 0.35}" cy="${y - r * 0.35}" r="${r * 0.35}" fill="#ffffff"/>`;

// Lying on its belly with its jaws wide open: long and low, a tapering tail behind it.
function crocodile() {
  let scutes = '';
  for (let i = 0; i < 7; i++) {
    const x = 128 + i * 20;
    scutes += `<path d="M${x - 9} 136 L${x} ${112 + (i % 2) * 6} L${x + 9} 136 Z" fill="#2E7D32"/>`;
  }
  let teeth = '';
  for (let i = 0; i < 4; i++) {
    teeth += `<path d="M${34 + i * 18} ${108 + i * 8} l4 12 l9 -4 Z" fill="#ffffff"/>`;
    teeth += `<path d="M${30 + i * 18} 190 l6 -11 l7 11 Z" fill="#ffffff"/>`;
  }
  return svgDoc(320, 320,
    scutes +
    // tail, curving up at its tip
    `<path d="M262 142 Q300 150 312 118 Q322 150 300 172 Q282 186 256 190 Z" fill="#43A047"/>` +
    // legs, short and bent out to the sides
    `<path d="M110 170 L88 214 L126 214 L136 176 Z M214 174 L200 216 L238 216 L246 176 Z" fill="#2E7D32"/>` +
    // body
    `<path d="M96 148 Q120 124 186 126 Q254 128 272 150 Q258 194 186 196 Q120 196 96 180 Z" fill="#66BB6A"/>` +
    `<path d="M110 184 Q186 204 262 174 Q250 196 186 198 Q126 198 110 184 Z" fill="#C5E1A5"/>` +
    // jaws open wide, the upper one raised
    `<path d="M118 142 Q80 100 24 96 Q14 100 22 108 L104 158 Z" fill="#66BB6A"/>` +
    `<path d="M106 170 L22 186 Q14 194 22 198 Q70 202 116 188 Z" fill="#43A047"/>` +
    `<path d="M22 108 L104 158 L106 170 L22 186 Q60 150 22 108 Z" fill="#C62828"/>` + teeth +
    `<circle cx="100" cy="118" r="14" fill="#66BB6A"/>` + eye(100, 116, 7));
}

// Hanging by one arm from a branch, its long tail curled below.
function monkey() {
  return svgDoc(320, 320,
    // branch with leaves
    `<rect x="10" y="22" width="300" height="18" rx="9" fill="#6D4C41"/>` +
    `<path d="M40 30 Q20 60 50 66 Q56 44 40 30 Z M270 30 Q300 56 276 70 Q262 50 270 30 Z" fill="#7CB342"/>` +
    // arm up to the branch, hand over it
    `<path d="M150 40 L164 40 L170 120 L150 124 Z" fill="#8D6E63"/>` +
    `<ellipse cx="157" cy="30" rx="14" ry="12" fill="#A1887F"/>` +
    // tail curling out and down
    `<path d="M170 230 Q230 240 232 280 Q230 306 204 304 Q186 300 192 284 Q206 294 214 284 Q216 256 166 250 Z" fill="#795548"/>` +
    // body, legs tucked
    `<ellipse cx="150" cy="196" rx="40" ry="56" fill="#8D6E63"/>` +
    `<ellipse cx="150" cy="206" rx="24" ry="38" fill="#D7CCC8"/>` +
    `<path d="M116 222 Q100 262 124 272 Q136 262 134 236 Z M184 222 Q200 262 176 272 Q164 262 166 236 Z" fill="#795548"/>` +
    // other arm hanging
    `<path d="M116 160 Q90 190 96 226 Q108 228 110 214 Q112 190 126 176 Z" fill="#795548"/>` +
    // head with ears
    `<circle cx="108" cy="114" r="14" fill="#A1887F"/><circle cx="192" cy="114" r="14" fill="#A1887F"/>` +
    `<circle cx="150" cy="118" r="40" fill="#8D6E63"/>` +
    `<ellipse cx="150" cy="130" rx="28" ry="24" fill="#FFE0B2"/>` +
    eye(138, 116, 6) + eye(162, 116, 6) +
    `<path d="M140 140 Q150 148 160 140" stroke="#3E2723" stroke-width="4" fill="none" stroke-linecap="round"/>`);
}

export const drawnAnimals = { crocodile, monkey };
