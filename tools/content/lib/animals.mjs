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

// Standing on one long leg, the other folded up, its neck bent like an S.
function flamingo() {
  return svgDoc(320, 320,
    `<path d="M170 200 L170 316" stroke="#F06292" stroke-width="8"/><path d="M170 250 L130 230 L170 220" stroke="#F06292" stroke-width="7" fill="none"/>` +
    `<path d="M120 150 Q150 110 220 126 Q270 134 300 150 Q270 176 230 184 Q190 210 130 190 Q100 180 120 150 Z" fill="#F48FB1"/>` +
    `<path d="M140 150 Q110 100 130 60 Q150 20 120 14 Q100 14 96 40" stroke="#F48FB1" stroke-width="16" fill="none" stroke-linecap="round"/>` +
    `<path d="M96 40 L80 60 L92 64 Z" fill="#37474F"/><circle cx="116" cy="26" r="4" fill="#3E2723"/>`);
}

// Sitting up on its big feet and long tail, ears up, little arms in front.
function kangaroo() {
  return svgDoc(320, 320, `<g transform="translate(0 47) scale(1 0.85)">` +
    `<path d="M170 200 Q240 260 314 300 L300 312 Q220 290 150 240 Z" fill="#A1887F"/>` +
    `<path d="M120 110 Q170 100 190 170 Q200 230 170 280 L110 290 Q140 270 130 240 Q100 200 110 150 Z" fill="#BCAAA4"/>` +
    `<path d="M120 280 L60 300 L60 312 L150 300 Z" fill="#A1887F"/>` +
    `<path d="M124 140 Q100 100 110 60 Q116 30 100 20 L112 60 Q80 50 70 70 Q80 90 110 100 Z" fill="#BCAAA4"/>` +
    `<path d="M100 20 Q94 0 110 4 L116 30 Z M116 26 Q120 4 134 10 L124 36 Z" fill="#A1887F"/><circle cx="96" cy="66" r="5" fill="#3E2723"/>` +
    `<path d="M140 160 L100 190 L104 196 L146 176 Z" fill="#A1887F"/></g>`);
}

// A long bare neck and two long legs under a round black body with white tail feathers.
function ostrich() {
  return svgDoc(320, 320,
    `<path d="M150 190 L130 314 M180 190 L200 314" stroke="#8D6E63" stroke-width="10" stroke-linecap="round"/>` +
    `<path d="M100 150 Q120 100 200 110 Q270 120 280 160 Q250 210 160 200 Q100 196 100 150 Z" fill="#424242"/><path d="M250 130 Q300 120 310 150 Q280 160 260 160 Z" fill="#FAFAFA"/>` +
    `<path d="M120 150 Q100 80 110 20" stroke="#F8BBD0" stroke-width="14" fill="none" stroke-linecap="round"/><ellipse cx="104" cy="20" rx="16" ry="12" fill="#F8BBD0"/><path d="M90 22 L70 28 L90 30 Z" fill="#FF8F00"/><circle cx="102" cy="16" r="3" fill="#3E2723"/>`);
}

export const drawnAnimals = {
  flamingo, kangaroo, ostrich, crocodile, monkey };
