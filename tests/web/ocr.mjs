// Reading a screenshot as a person does: Debian's tesseract (with its language data) reads the
// place where the scene says a text is, and the text read is compared with the one meant.
// Fuzzy enough for a renderer's letters (a few misread), strict enough that an empty place, or
// one in other words, fails.
import { execFileSync } from "node:child_process";

const TESSERACT_LANGS = { en: "eng", ru: "rus", de: "deu", fr: "fra", es: "spa", pt: "por" };

export function checkTools() {
  for (const [tool, args] of [["tesseract", ["--list-langs"]], ["convert", ["-version"]]]) {
    let out;
    try {
      out = execFileSync(tool, args, { stdio: "pipe" }).toString();
    } catch (e) {
      return `${tool} is missing (tools/install-deps.sh --web installs tesseract-ocr and imagemagick)`;
    }
    if (tool === "tesseract")
      for (const l of Object.values(TESSERACT_LANGS))
        if (!out.split("\n").includes(l)) return `tesseract has no ${l} data (apt-get install tesseract-ocr-${l})`;
  }
  return null;
}

// Letters and digits only, in lower case: what tesseract may read back of a label.
export const plain = (text) => text.replace(/<[^>]*>/g, "").toLowerCase().normalize("NFC")
  .replace(/ё/g, "е").replace(/[^\p{L}\p{N}]+/gu, "");

function distance(a, b) {
  const prev = Array.from({ length: b.length + 1 }, (_, j) => j);
  for (let i = 1; i <= a.length; i++) {
    let diag = prev[0];
    prev[0] = i;
    for (let j = 1; j <= b.length; j++) {
      const up = prev[j];
      prev[j] = Math.min(prev[j] + 1, prev[j - 1] + 1, diag + (a[i - 1] === b[j - 1] ? 0 : 1));
      diag = up;
    }
  }
  return prev[b.length];
}

// How much of `want` is in `read`: 1 for all of it, letter for letter; the best window of
// `read` counts, so words around it (a neighbour's caption) cost nothing.
export function likeness(want, read) {
  const w = plain(want), r = plain(read);
  if (!w.length) return 1;
  if (r.includes(w)) return 1;
  let best = 0;
  for (let len = Math.max(1, w.length - 3); len <= w.length + 3; len++)
    for (let i = 0; i + len <= Math.max(r.length, len); i++)
      best = Math.max(best, 1 - distance(w, r.slice(i, i + len)) / w.length);
  return best;
}

// The words in `png` (a screenshot) inside `box` ([x, y, w, h] in its pixels), in `lang`, read
// until `good(text)` holds. The place is cut out with a margin, made large enough for
// tesseract's taste and turned to black on white at a few thresholds (a button's gradient
// confuses it), also turned over for a light text on a dark ground, as a block and as one line;
// then a white text on a light sky (the page's own lines over its loading picture); last, the
// place alone, for a light text on a dark button whose surround, turned over, would frame it
// in black. Returns the first reading that is good, or all of them.
export function read(png, box, lang, good = () => true) {
  const [x, y, w, h] = box.map(Math.round);
  const scale = Math.max(1, Math.min(5, 90 / Math.max(1, h)));
  const texts = [];
  for (const [threshold, negate, psm, margin] of [[50, false, 6, true], [50, true, 6, true], [50, false, 7, true],
    [35, false, 7, true], [65, false, 7, true], [50, true, 7, true], [20, true, 6, true], [50, true, 7, false]]) {
    const m = margin ? Math.round(Math.max(6, h * 0.15)) : 0;
    const cut = `${w + 2 * m}x${h + 2 * m}+${Math.max(0, x - m)}+${Math.max(0, y - m)}`;
    const img = execFileSync("convert", ["png:-", "-crop", cut, "+repage", "-resize", `${Math.round(scale * 100)}%`,
      "-colorspace", "Gray", ...(negate ? ["-negate"] : []), "-threshold", threshold + "%", "-bordercolor", "white",
      "-border", "20", "png:-"], { input: png, maxBuffer: 64 << 20 });
    const text = execFileSync("tesseract", ["stdin", "stdout", "-l", TESSERACT_LANGS[lang] || "eng", "--psm", String(psm)],
      { input: img, stdio: ["pipe", "pipe", "pipe"] }).toString();
    if (good(text)) return text;
    texts.push(text);
  }
  return texts.join(" | ");
}
