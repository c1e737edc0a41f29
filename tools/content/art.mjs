// Writes every picture of the game as SVG into <build dir>/svg and a list of
// what to rasterise (<build dir>/raster.tsv); make-content.sh does the rest.
// Usage: node art.mjs <build dir>
import fs from 'node:fs';
import path from 'node:path';
import { svgDoc, emoji, hasEmoji } from './lib/svg.mjs';
import { backgroundSvg } from './lib/backgrounds.mjs';
import { drawnItems as drawnDinos } from './lib/dinos.mjs';
import { drawnFarm } from './lib/farm.mjs';
import { drawnFruits } from './lib/fruits.mjs';
import { drawnAnimals } from './lib/animals.mjs';
import { drawnSea } from './lib/sea.mjs';
import { drawnVehicles } from './lib/vehicles.mjs';

const drawnItems = { ...drawnVehicles, ...drawnDinos, ...drawnFruits, ...drawnFarm, ...drawnAnimals, ...drawnSea };
import {
  balloonColors, balloonSvg, starColors, starSvg, pieceSvg, uiButtons, keySvg, panelSvg, buttonSvg, captionBandSvg,
  loadingPanelSvg, packCardSvg, iconSvg, promoBannerSvg, promoInterstitialSvg, fieldSvg, clockSvg, clockHandSvg,
} from './lib/pictures.mjs';

const here = path.dirname(new URL(import.meta.url).pathname);
const build = process.argv[2];
if (!build) throw new Error('usage: node art.mjs <build dir>');

const { packs } = JSON.parse(fs.readFileSync(path.join(here, 'data', 'packs.json'), 'utf8'));
const texts = JSON.parse(fs.readFileSync(path.join(here, 'data', 'texts.json'), 'utf8'));

const rows = [];
// mode: "exact" renders at width x height; "trim" renders at width x height, cuts the
// picture to its visible part and scales it so its longest side is `longest` pixels,
// including a transparent margin of `margin` pixels.
function add(rel, svg, width, height, mode = 'exact', longest = 0, margin = 0) {
  const file = path.join(build, 'svg', rel.replace(/\.(png|jpg)$/, '.svg'));
  fs.mkdirSync(path.dirname(file), { recursive: true });
  fs.writeFileSync(file, svg);
  rows.push([path.relative(build, file), rel, width, height, mode, longest, margin].join('\t'));
}

// A pack may be a folder of its author's own pictures (PNG, JPEG or SVG) instead of a list of
// items: every picture of the folder is an item named after its file.
function folderItems(pack) {
  const dir = path.resolve(here, pack.folder);
  if (!fs.existsSync(dir)) throw new Error(`${pack.name}: no folder ${dir}`);
  const files = fs.readdirSync(dir).filter((f) => !f.startsWith('.') && /\.(png|jpe?g|svg)$/i.test(f)).sort();
  if (files.length === 0) throw new Error(`${pack.name}: no pictures in ${dir}`);
  return files.map((f) => ({ file: path.parse(f).name, picture: path.join(dir, f) }));
}
// A picture file as an SVG image element filling the box, its proportions kept.
function pictureImage(file, x, y, size) {
  const type = { '.png': 'image/png', '.jpg': 'image/jpeg', '.jpeg': 'image/jpeg', '.svg': 'image/svg+xml' }[
    path.extname(file).toLowerCase()];
  const data = fs.readFileSync(file).toString('base64');
  return `<image x="${x}" y="${y}" width="${size}" height="${size}" preserveAspectRatio="xMidYMid meet" href="data:${type};base64,${data}"/>`;
}

// Pack pictures: backgrounds (opaque, so JPEG: it decodes several times faster), items, pack
// buttons.
for (const pack of packs) {
  const items = pack.folder ? folderItems(pack) : pack.items;
  (pack.backgrounds ?? ['meadow']).forEach((theme, i) =>
    add(`Textures/Backgrounds/Background${pack.name}/Background${i + 1}.jpg`, backgroundSvg(theme), 1920, 1080));
  const seen = new Set();
  for (const item of items) {
    if (seen.has(item.file)) throw new Error(`${pack.name}: picture ${item.file} listed twice`);
    seen.add(item.file);
    let inner;
    if (item.picture) {
      inner = pictureImage(item.picture, 0, 0, 1024);
    } else if (item.emoji) {
      if (!hasEmoji(item.emoji)) throw new Error(`${pack.name}: no emoji "${item.emoji}"`);
      inner = emoji(item.emoji, 0, 0, 1024);
    } else {
      if (!drawnItems[item.drawn]) throw new Error(`${pack.name}: no drawn picture "${item.drawn}"`);
      // Its own document nested at the canvas's full size, so it stays sharp when turned.
      inner = drawnItems[item.drawn]().replace(/^<\?xml[^>]*>\s*/, '')
        .replace(/ width="[\d.]+" height="[\d.]+"/, ' width="1024" height="1024"');
    }
    // Mirrored or turned (a kite tilted in the wind), its shadow stands apart from its
    // neighbours'; drawn smaller first, so no corner leaves the canvas when it turns.
    const turn = [item.mirror ? 'translate(1024 0) scale(-1 1)' : '', item.turn ? `rotate(${item.turn} 512 512)` : '']
      .filter(Boolean).join(' ');
    const svg = turn
      ? svgDoc(1024, 1024, `<g transform="${turn}"><g transform="translate(128 128) scale(0.75)">${inner}</g></g>`)
      : item.drawn ? drawnItems[item.drawn]() : svgDoc(1024, 1024, inner);
    add(`Textures/Items/Items${pack.name}/${item.file}.png`, svg, 1024, 1024, 'trim', 640, 12);
  }
  // The card shows the pack's hero emoji, or else its first picture.
  const hero = pack.hero ? emoji(pack.hero, 146, 54, 220) :
    items[0].picture ? pictureImage(items[0].picture, 146, 54, 220) : emoji(items[0].emoji, 146, 54, 220);
  add(`Textures/MenuButtons/${pack.name}.png`, packCardSvg(hero, pack.card ?? ['#CE93D8', '#8E24AA']), 512, 400);
}

// Balloons: five styles, each in every colour.
for (let type = 1; type <= 5; type++) {
  for (const color of balloonColors) {
    add(`Textures/Balloons/Tipe1/Type${type}/${color[0]}.png`, balloonSvg(type, color), 200, 300);
  }
}

// Effects.
starColors.forEach((_, i) => add(`Textures/Effects/Star${i + 1}.png`, starSvg(i), 128, 128));
for (let i = 0; i < 5; i++) add(`Textures/Effects/Piece${i + 1}.png`, pieceSvg(i), 96, 96);
add('Textures/Effects/Hand.png', svgDoc(800, 800, emoji('backhand-index-pointing-up', 0, 0, 800)), 800, 800, 'trim', 200, 6);

// Interface.
for (const [name, svg] of Object.entries(uiButtons)) add(`Textures/UI/${name}.png`, svg, 256, 256);
for (let d = 0; d <= 9; d++) add(`Textures/UI/Key${d}.png`, keySvg(String(d)), 160, 160);
add('Textures/UI/KeyOk.png', keySvg('Ok'), 160, 160);
add('Textures/UI/KeyBack.png', keySvg('Back'), 160, 160);
add('Textures/UI/Panel.png', panelSvg(), 256, 256);
add('Textures/UI/Field.png', fieldSvg(), 128, 128);
add('Textures/UI/Clock.png', clockSvg(), 160, 160);
add('Textures/UI/ClockHand.png', clockHandSvg(), 24, 96);
// The goodbye screen's sleeper and the grown-ups' button: a turtle, kept with the interface so
// that the menu needs no pack to show it.
add('Textures/UI/Sleeping.png', svgDoc(1024, 1024, emoji('turtle', 0, 0, 1024)), 1024, 1024, 'trim', 640, 12);
// Drawn at two thirds of the canvas and stretched: soft shapes stay smooth, and the menu keeps
// 3.7 MB of decoded picture in memory instead of 8.3 while a board plays.
add('Textures/UI/MenuBackground.jpg', backgroundSvg('menu'), 1280, 720);
add('Textures/UI/Button.png', buttonSvg(), 480, 160);
add('Textures/UI/CaptionBand.png', captionBandSvg(), 340, 84);
// At the canvas's own size: stretched from a smaller one, the software canvas would resample
// it in every frame a board takes to open.
add('Textures/UI/LoadingPanel.png', loadingPanelSvg(), 1920, 1080);
add('Textures/UI/Icon.png', iconSvg(), 512, 512);
for (const size of [48, 64, 128, 256, 512]) add(`Icons/hicolor/${size}x${size}/apps/shadow-match.png`, iconSvg(), size, size);

// House-ad stand-ins, English and Russian, used until the promotion feed delivers pictures.
for (const [lang, banner, title, subtitle] of texts.promo) {
  add(`Textures/Promo/Banner${lang}.png`, promoBannerSvg(banner), 640, 100);
  add(`Textures/Promo/Interstitial${lang}.png`, promoInterstitialSvg(title, subtitle), 1920, 1080);
}

fs.writeFileSync(path.join(build, 'raster.tsv'), rows.join('\n') + '\n');
console.log(`  ${rows.length} pictures described`);
