// Friendly dinosaurs drawn for the Dinosaurs pack in the flat style of the emoji
// pictures: plain colour areas, no outlines, a round eye with a light spot.
import { svgDoc } from './svg.mjs';

const eye = (x, y, r = 9) =>
  `<circle cx="${x}" cy="${y}" r="${r}" fill="#3E2723"/><circle cx="${x - r * 0.35}" cy="${y - r * 0.35}" r="${r * 0.35}" fill="#ffffff"/>`;
const smile = (d) => `<path d="${d}" stroke="#3E2723" stroke-width="5" fill="none" stroke-linecap="round"/>`;

function stegosaurus() {
  const plate = (x, y, h, w, rot, c) =>
    `<path d="M${x - w} ${y} Q${x - w * 0.6} ${y - h * 0.7} ${x} ${y - h} Q${x + w * 0.6} ${y - h * 0.7} ${x + w} ${y} Z" transform="rotate(${rot} ${x} ${y})" fill="${c}"/>`;
  const plates = [
    [92, 150, 42, 20, -30, '#FB8C00'], [124, 128, 58, 26, -15, '#FFA726'], [164, 120, 66, 28, 0, '#FB8C00'],
    [204, 126, 60, 26, 14, '#FFA726'], [240, 142, 46, 22, 28, '#FB8C00'], [268, 164, 32, 16, 40, '#FFA726'],
  ].map((p) => plate(...p)).join('');
  return svgDoc(320, 320,
    plates +
    // tail with spikes
    `<path d="M250 170 Q300 180 314 214 Q290 212 240 214 Z" fill="#7CB342"/>` +
    `<path d="M292 196 L300 168 L306 200 Z M304 206 L318 184 L314 210 Z" fill="#FFB74D" stroke="#FFB74D" stroke-width="4" stroke-linejoin="round"/>` +
    // far legs
    `<rect x="108" y="200" width="30" height="66" rx="14" fill="#689F38"/><rect x="212" y="200" width="30" height="66" rx="14" fill="#689F38"/>` +
    // body
    `<path d="M62 196 Q76 132 160 128 Q236 128 266 188 Q250 228 160 232 Q86 234 62 196 Z" fill="#8BC34A"/>` +
    `<path d="M86 214 Q160 246 246 210 Q232 230 160 234 Q104 234 86 214 Z" fill="#C5E1A5"/>` +
    // near legs
    `<rect x="82" y="204" width="34" height="72" rx="16" fill="#7CB342"/><rect x="184" y="206" width="34" height="72" rx="16" fill="#7CB342"/>` +
    `<path d="M84 268 h30 M186 270 h30" stroke="#558B2F" stroke-width="6" stroke-linecap="round"/>` +
    // neck and head
    `<path d="M90 176 Q60 168 40 186 Q34 210 60 214 Q80 212 96 206 Z" fill="#8BC34A"/>` +
    `<ellipse cx="40" cy="196" rx="32" ry="24" fill="#8BC34A"/>` +
    eye(36, 188, 7) + smile('M14 204 Q26 214 40 208'));
}

function triceratops() {
  let frill = '';
  for (let i = 0; i < 9; i++) {
    const a = (-160 + i * 30) * (Math.PI / 180);
    frill += `<circle cx="${(112 + Math.cos(a) * 70).toFixed(1)}" cy="${(150 + Math.sin(a) * 70).toFixed(1)}" r="18" fill="#1E88E5"/>`;
  }
  return svgDoc(320, 320,
    // tail
    `<path d="M250 170 Q296 176 312 206 Q280 210 240 204 Z" fill="#42A5F5"/>` +
    // far legs
    `<rect x="132" y="206" width="36" height="66" rx="16" fill="#1E88E5"/><rect x="226" y="200" width="36" height="70" rx="16" fill="#1E88E5"/>` +
    // body
    `<path d="M100 190 Q110 120 190 118 Q262 120 272 186 Q262 232 186 236 Q116 236 100 190 Z" fill="#64B5F6"/>` +
    `<path d="M120 218 Q190 248 262 208 Q252 232 188 238 Q134 238 120 218 Z" fill="#BBDEFB"/>` +
    // near legs
    `<rect x="110" y="206" width="38" height="74" rx="17" fill="#42A5F5"/><rect x="204" y="206" width="38" height="74" rx="17" fill="#42A5F5"/>` +
    `<path d="M114 272 h30 M208 272 h30" stroke="#1565C0" stroke-width="6" stroke-linecap="round"/>` +
    // frill
    frill + `<circle cx="112" cy="150" r="70" fill="#1E88E5"/><circle cx="112" cy="150" r="52" fill="#90CAF9"/>` +
    `<circle cx="96" cy="116" r="9" fill="#FFF59D"/><circle cx="140" cy="118" r="9" fill="#FFF59D"/><circle cx="150" cy="160" r="9" fill="#FFF59D"/>` +
    // head
    `<path d="M128 160 Q120 214 72 222 Q40 224 26 204 Q20 186 40 174 Q70 150 128 160 Z" fill="#64B5F6"/>` +
    `<path d="M26 204 Q14 214 18 228 Q36 226 46 214 Z" fill="#FFE0B2"/>` +
    // horns
    `<path d="M80 158 Q60 120 30 104 Q56 134 66 168 Z" fill="#FFF3E0"/>` +
    `<path d="M110 156 Q96 116 70 96 Q88 130 94 164 Z" fill="#FFE0B2"/>` +
    `<path d="M36 178 Q26 160 30 146 Q42 160 48 176 Z" fill="#FFF3E0"/>` +
    eye(70, 184, 8) + smile('M40 210 Q56 218 72 210'));
}

function pterodactyl() {
  return svgDoc(320, 320,
    // wings
    `<path d="M150 150 Q110 100 70 92 Q36 100 6 146 Q60 150 100 184 Q126 176 150 196 Z" fill="#FFB74D"/>` +
    `<path d="M170 150 Q210 100 250 92 Q284 100 314 146 Q260 150 220 184 Q194 176 170 196 Z" fill="#FFB74D"/>` +
    `<path d="M70 94 Q80 140 100 182 M250 94 Q240 140 220 182" stroke="#FB8C00" stroke-width="5" fill="none" stroke-linecap="round"/>` +
    `<path d="M150 150 Q110 100 70 92 Q46 98 26 118 Q80 116 150 166 Z M170 150 Q210 100 250 92 Q274 98 294 118 Q240 116 170 166 Z" fill="#FFCC80"/>` +
    // feet
    `<path d="M146 226 l-8 22 M174 226 l8 22" stroke="#F4511E" stroke-width="8" stroke-linecap="round"/>` +
    // body
    `<ellipse cx="160" cy="186" rx="30" ry="46" fill="#FF8A65"/>` +
    `<ellipse cx="160" cy="198" rx="18" ry="30" fill="#FFCCBC"/>` +
    // head with crest and beak
    `<path d="M152 110 Q124 70 86 58 Q104 102 138 128 Z" fill="#F4511E"/>` +
    `<path d="M136 120 Q146 96 172 100 Q190 104 236 124 Q196 132 176 140 Q146 144 136 120 Z" fill="#FF8A65"/>` +
    `<path d="M178 128 Q200 128 234 125 Q200 136 180 138 Z" fill="#FFCCBC"/>` +
    eye(160, 114, 7));
}

export const drawnItems = { stegosaurus, triceratops, pterodactyl };
