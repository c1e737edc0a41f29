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
    [92, 150, 64, 20, -30, '#FB8C00'], [124, 128, 92, 26, -15, '#FFA726'], [164, 120, 108, 28, 0, '#FB8C00'],
    [204, 126, 96, 26, 14, '#FFA726'], [240, 142, 70, 22, 28, '#FB8C00'], [268, 164, 46, 16, 40, '#FFA726'],
  ].map((p) => plate(...p)).join('');
  return svgDoc(320, 320,
    plates +
    // tail swung up, spikes at its end
    `<path d="M246 168 Q292 160 312 108 Q312 150 244 214 Z" fill="#7CB342"/>` +
    `<path d="M300 132 L284 104 L308 124 Z M308 118 L300 86 L316 112 Z" fill="#FFB74D" stroke="#FFB74D" stroke-width="4" stroke-linejoin="round"/>` +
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
    // tail, short and low
    `<path d="M250 178 Q286 184 300 212 Q276 214 240 206 Z" fill="#42A5F5"/>` +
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

// A sail-backed fisher with a long snout, walking on its hind legs.
function spinosaurus() {
  let ribs = '';
  for (let i = 0; i < 6; i++) {
    const x = 104 + i * 20;
    ribs += `<path d="M${x} 170 L${x + 4} ${78 - Math.sin((i + 0.5) / 6 * Math.PI) * 18}" stroke="#D84315" stroke-width="4" stroke-linecap="round"/>`;
  }
  return svgDoc(320, 320,
    // sail
    `<path d="M90 176 Q96 64 150 48 Q206 58 222 176 Z" fill="#FF7043"/>` + ribs +
    // tail
    `<path d="M96 176 Q40 168 4 210 Q50 206 100 214 Z" fill="#00897B"/>` +
    // far leg
    `<path d="M170 206 L184 272 Q186 284 174 284 L160 284 L152 214 Z" fill="#00695C"/>` +
    // body
    `<ellipse cx="156" cy="192" rx="76" ry="36" fill="#26A69A"/>` +
    `<path d="M100 206 Q156 236 220 206 Q206 226 156 228 Q116 226 100 206 Z" fill="#B2DFDB"/>` +
    // near leg and arm
    `<path d="M120 200 L128 276 Q130 290 116 290 L98 290 Q96 282 104 280 L100 210 Z" fill="#00897B"/>` +
    `<path d="M222 196 Q242 214 236 230 Q226 222 214 208 Z" fill="#00897B"/>` +
    // neck and long snout
    `<path d="M208 168 Q236 140 262 146 Q300 150 316 170 Q306 178 270 176 Q246 182 226 204 Z" fill="#26A69A"/>` +
    `<path d="M268 170 Q296 170 314 172" stroke="#004D40" stroke-width="4" fill="none" stroke-linecap="round"/>` +
    eye(256, 156, 7));
}

// A duck-billed grazer on all fours, its long hollow crest sweeping back from the head.
function parasaurolophus() {
  return svgDoc(320, 320,
    // tail
    `<path d="M220 184 Q280 170 318 140 Q300 190 226 224 Z" fill="#7E57C2"/>` +
    // far legs
    `<rect x="110" y="208" width="26" height="62" rx="12" fill="#5E35B1"/><rect x="200" y="206" width="30" height="70" rx="14" fill="#5E35B1"/>` +
    // body
    `<ellipse cx="170" cy="196" rx="70" ry="44" fill="#9575CD"/>` +
    `<path d="M112 214 Q170 248 232 214 Q218 238 170 240 Q128 238 112 214 Z" fill="#D1C4E9"/>` +
    // near legs
    `<rect x="124" y="212" width="28" height="70" rx="13" fill="#7E57C2"/><rect x="176" y="210" width="36" height="78" rx="16" fill="#7E57C2"/>` +
    // neck and head
    `<path d="M126 180 Q96 150 84 112 Q78 96 92 92 Q108 96 116 120 Q130 150 150 166 Z" fill="#9575CD"/>` +
    `<path d="M96 88 Q70 90 50 110 Q48 124 64 124 Q86 122 110 112 Z" fill="#9575CD"/>` +
    `<path d="M52 112 Q40 118 42 128 Q56 128 66 122 Z" fill="#FFCC80"/>` +
    // crest
    `<path d="M92 92 Q120 50 176 22 Q186 20 184 32 Q140 64 112 104 Z" fill="#FF8A65"/>` +
    eye(84, 104, 6));
}

// A low, armoured plant-eater with a bony club at the end of its tail.
function ankylosaurus() {
  let spikes = '';
  for (let i = 0; i < 7; i++) {
    const x = 74 + i * 30, y = 168 - Math.sin((i + 0.5) / 7 * Math.PI) * 34;
    spikes += `<path d="M${x - 12} ${y + 10} L${x} ${y - 16} L${x + 12} ${y + 10} Z" fill="#8D6E63"/>`;
  }
  return svgDoc(320, 320,
    // tail and club
    `<path d="M240 196 Q280 190 294 178 L300 190 Q284 208 244 218 Z" fill="#A1887F"/>` +
    `<ellipse cx="300" cy="184" rx="18" ry="14" fill="#6D4C41"/>` +
    // far legs
    `<rect x="96" y="200" width="26" height="44" rx="11" fill="#795548"/><rect x="200" y="200" width="26" height="44" rx="11" fill="#795548"/>` +
    spikes +
    // armoured body
    `<path d="M40 214 Q52 144 156 138 Q248 140 262 212 Q160 230 40 214 Z" fill="#BCAAA4"/>` +
    `<path d="M70 178 Q156 150 240 180 M60 198 Q156 176 252 200" stroke="#8D6E63" stroke-width="5" fill="none" stroke-linecap="round"/>` +
    // near legs
    `<rect x="70" y="206" width="30" height="48" rx="13" fill="#8D6E63"/><rect x="176" y="208" width="30" height="48" rx="13" fill="#8D6E63"/>` +
    // head
    `<path d="M54 188 Q22 186 10 206 Q14 224 36 226 Q56 224 70 212 Z" fill="#A1887F"/>` +
    eye(30, 202, 6));
}

export const drawnItems = { stegosaurus, triceratops, pterodactyl, spinosaurus, parasaurolophus, ankylosaurus };
