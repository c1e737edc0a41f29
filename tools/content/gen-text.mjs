// Writes the text tables, term tables, pack list and configuration records
// from the source data in data/. Usage: node gen-text.mjs <assets dir>
import fs from 'node:fs';
import path from 'node:path';

const here = path.dirname(new URL(import.meta.url).pathname);
const assets = process.argv[2];
if (!assets) throw new Error('usage: node gen-text.mjs <assets dir>');

const readJson = (f) => JSON.parse(fs.readFileSync(path.join(here, 'data', f), 'utf8'));
const write = (rel, value) => {
  const out = path.join(assets, rel);
  fs.mkdirSync(path.dirname(out), { recursive: true });
  fs.writeFileSync(out, JSON.stringify(value, null, 2) + '\n');
  console.log('  ' + rel);
};

const { packs } = readJson('packs.json');
const texts = readJson('texts.json');
const configs = readJson('configs.json');

// Pack list, in pack-number order.
const numbers = new Set();
for (const p of packs) {
  if (numbers.has(p.number)) throw new Error(`pack number ${p.number} used twice`);
  numbers.add(p.number);
}
write('Configs/PacksList.json', {
  list: [...packs].sort((a, b) => a.number - b.number)
    .map((p) => ({ PackNumber: p.number, PackName: p.name })),
});

// The game's own text table, one per language.
for (const lang of texts.languages) {
  const list = [];
  for (const e of texts.table) {
    const value = e.text[lang];
    if (!value) throw new Error(`${e.key} has no ${lang} text`);
    list.push({ Variable: e.key, Value: value, Font: e.font });
  }
  for (const p of packs) {
    // A pack dropped in without captions is called by its name in every language.
    const value = texts.packCaptions[p.name]?.[lang] ?? p.caption?.[lang] ?? p.name;
    list.push({ Variable: `OpenMenuButton${p.name}Text`, Value: value, Font: texts.packFont });
  }
  write(`Localisation/${lang}.json`, { list });
}

// The localisation package's terms, one flat table per language.
for (const lang of texts.languages) {
  const table = {};
  for (const [term, byLang] of Object.entries(texts.terms)) {
    if (!byLang[lang]) throw new Error(`term ${term} has no ${lang} text`);
    table[term] = byLang[lang];
  }
  write(`Terms/${lang}.json`, table);
}

// Configuration records.
for (const [rel, value] of Object.entries(configs)) {
  if (rel === 'comment') continue;
  write(rel, value);
}
