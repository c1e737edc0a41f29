// Fruits drawn for the Fruits pack in the flat style of the emoji pictures, where the emoji
// set's own would cast a round shadow like every other round fruit.
import { svgDoc } from './svg.mjs';

// Upright, with a tall crown of spiky leaves.
function pineapple() {
  let leaves = '';
  const fan = [[-62, 70, '#558B2F'], [-34, 92, '#7CB342'], [-8, 110, '#689F38'], [18, 100, '#7CB342'], [46, 80, '#558B2F']];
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
    `<defs><clipPath id="body"><ellipse cx="160" cy="218" rx="62" ry="90"/></clipPath></defs>` +
    `<ellipse cx="160" cy="218" rx="62" ry="90" fill="#FFB300"/>` +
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

export const drawnFruits = { pineapple, watermelon };
