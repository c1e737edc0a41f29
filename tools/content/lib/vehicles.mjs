// Vehicles drawn for the Vehicles pack in the flat style of the emoji pictures, where the emoji
// set's own are boxy and cast shadows too like the cable car's and the motorcycle's.
import { svgDoc } from './svg.mjs';

// Nose to the sky on its fins, a flame below: tall and thin (the pack flies it tilted).
function rocket() {
  return svgDoc(320, 320,
    // flame
    `<path d="M142 250 Q146 292 160 316 Q174 292 178 250 Z" fill="#FF9800"/>` +
    `<path d="M150 250 Q152 280 160 298 Q168 280 170 250 Z" fill="#FFEB3B"/>` +
    // fins, swept back to the sides
    `<path d="M138 176 Q112 200 110 254 L138 238 Z M182 176 Q208 200 210 254 L182 238 Z" fill="#E53935"/>` +
    // body with a pointed nose
    `<path d="M160 6 Q206 60 190 250 L130 250 Q114 60 160 6 Z" fill="#ECEFF1"/>` +
    `<path d="M160 6 Q182 30 190 64 L130 64 Q138 30 160 6 Z" fill="#E53935"/>` +
    `<path d="M176 80 Q192 160 186 250 L172 250 Q178 160 166 80 Z" fill="#CFD8DC"/>` +
    // round window
    `<circle cx="160" cy="118" r="22" fill="#90A4AE"/><circle cx="160" cy="118" r="15" fill="#4FC3F7"/>` +
    `<circle cx="154" cy="112" r="5" fill="#E1F5FE"/>` +
    // the fin in front
    `<rect x="154" y="200" width="12" height="54" rx="6" fill="#C62828"/>`);
}

// A sailing boat under one tall sail and a little one: a thin mast, a hull curved like a smile.
function sailboat() {
  return svgDoc(320, 320,
    `<rect x="170" y="8" width="10" height="250" rx="5" fill="#6D4C41"/>` +
    `<path d="M180 10 L210 22 L180 34 Z" fill="#E53935"/>` +
    `<path d="M164 30 Q136 150 110 240 L164 240 Z" fill="#ffffff" stroke="#B0BEC5" stroke-width="4"/>` +
    `<path d="M186 120 Q204 180 214 240 L186 240 Z" fill="#FFCA28"/>` +
    `<path d="M40 254 L280 254 Q256 298 212 304 L100 304 Q60 298 40 254 Z" fill="#1E88E5"/>` +
    `<circle cx="120" cy="272" r="8" fill="#E3F2FD"/><circle cx="160" cy="272" r="8" fill="#E3F2FD"/><circle cx="200" cy="272" r="8" fill="#E3F2FD"/>`);
}

export const drawnVehicles = { rocket, sailboat };
