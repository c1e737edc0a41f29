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

export const drawnFarm = { windmill };
