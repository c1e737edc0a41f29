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
    `<path d="${star(150, 46)}" fill="#C0CA33" stroke="#C0CA33" stroke-width="18" stroke-linejoin="round"/>` +
    `<path d="${star(132, 40)}" fill="#FFF176" stroke="#FFF176" stroke-width="10" stroke-linejoin="round"/>` +
    `<circle cx="160" cy="166" r="30" fill="#FFF9C4"/>` + seeds);
}

// A segment of an orange, curved like a smile: peel along the back, juicy cells inside.
function orange() {
  return svgDoc(320, 320,
    `<path d="M20 130 Q160 330 300 130 Q290 122 280 128 Q160 270 40 128 Q30 122 20 130 Z" fill="#EF6C00"/>` +
    `<path d="M40 128 Q160 270 280 128 Q160 190 40 128 Z" fill="#FFA726"/>` +
    `<path d="M100 170 Q160 196 220 170 M80 150 Q160 184 240 150" stroke="#FFE0B2" stroke-width="5" fill="none" stroke-linecap="round"/>`);
}

export const drawnFruits = { pineapple, watermelon, starfruit, orange };
