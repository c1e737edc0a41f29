// Synthesises the game's sound effects and its music loop as WAV files.
// make-content.sh encodes them to OGG with sox. Every sound is computed from
// fixed numbers (and a seeded noise source), so each run gives the same samples.
// Usage: node synth.mjs <build dir>   -> <build dir>/audio/<clip>.wav, audio.tsv
import fs from 'node:fs';
import path from 'node:path';

const SR = 44100;
const build = process.argv[2];
if (!build) throw new Error('usage: node synth.mjs <build dir>');
const outDir = path.join(build, 'audio');
fs.mkdirSync(outDir, { recursive: true });

const midi = (m) => 440 * Math.pow(2, (m - 69) / 12);

function noise(seed) {
  let s = seed >>> 0;
  return () => {
    s = (Math.imul(s, 1664525) + 1013904223) >>> 0;
    return s / 2147483648 - 1;
  };
}

// Adds a voice into buf starting at time t0 (seconds). freq may be a function of time.
// partials: [multiple, amplitude, decay seconds]. With wrap, samples past the end
// continue at the start, which makes a seamless loop.
function voice(buf, t0, dur, freq, partials, { attack = 0.005, release = 0.02, gain = 1, vibrato = 0, vibratoRate = 6, wrap = false, shape = null } = {}) {
  const start = Math.round(t0 * SR);
  const len = Math.round(dur * SR);
  const phases = partials.map(() => 0);
  const f = typeof freq === 'function' ? freq : () => freq;
  for (let i = 0; i < len; i++) {
    const t = i / SR;
    let env = t < attack ? t / attack : 1;
    const tail = dur - t;
    if (tail < release) env *= Math.max(0, tail / release);
    if (shape) env *= shape(t);
    const base = f(t) * (1 + vibrato * Math.sin(2 * Math.PI * vibratoRate * t));
    let v = 0;
    for (let k = 0; k < partials.length; k++) {
      const [mult, amp, decay] = partials[k];
      phases[k] += (2 * Math.PI * base * mult) / SR;
      v += amp * Math.sin(phases[k]) * (decay ? Math.exp(-t / decay) : 1);
    }
    let j = start + i;
    if (wrap) j %= buf.length;
    else if (j >= buf.length) break;
    buf[j] += v * env * gain;
  }
}

function noiseBurst(buf, t0, dur, { gain = 1, decay = 0.01, lowpass = 0.3, highpass = 0, seed = 1 } = {}) {
  const rand = noise(seed);
  const start = Math.round(t0 * SR);
  let lp = 0;
  let prev = 0;
  for (let i = 0; i < Math.round(dur * SR) && start + i < buf.length; i++) {
    const t = i / SR;
    lp += lowpass * (rand() - lp);
    const hp = lp - highpass * prev;
    prev = lp;
    buf[start + i] += hp * gain * Math.exp(-t / decay) * Math.min(1, t / 0.001);
  }
}

// Plucked string (Karplus-Strong) with a soft, dark tone.
function pluck(buf, t0, dur, f, { gain = 1, seed = 7, damping = 0.996, wrap = false } = {}) {
  const rand = noise(seed);
  const period = Math.max(2, Math.round(SR / f));
  const ring = new Float32Array(period);
  for (let i = 0; i < period; i++) ring[i] = rand();
  // soften the excitation
  for (let pass = 0; pass < 3; pass++) for (let i = 1; i < period; i++) ring[i] = 0.5 * (ring[i] + ring[i - 1]);
  const start = Math.round(t0 * SR);
  const len = Math.round(dur * SR);
  let idx = 0;
  for (let i = 0; i < len; i++) {
    const next = (idx + 1) % period;
    const v = ring[idx];
    ring[idx] = damping * 0.5 * (ring[idx] + ring[next]);
    idx = next;
    const fade = Math.min(1, (len - i) / (0.05 * SR), i / (0.003 * SR));
    let j = start + i;
    if (wrap) j %= buf.length;
    else if (j >= buf.length) break;
    buf[j] += v * gain * fade;
  }
}

const seconds = (s) => new Float32Array(Math.round(s * SR));

function fadeEdges(buf, inMs = 1, outMs = 8) {
  const a = Math.round((inMs / 1000) * SR);
  const b = Math.round((outMs / 1000) * SR);
  for (let i = 0; i < a; i++) buf[i] *= i / a;
  for (let i = 0; i < b; i++) buf[buf.length - 1 - i] *= i / b;
  return buf;
}

function writeWav(name, channels) {
  const frames = channels[0].length;
  const nch = channels.length;
  let peak = 0;
  for (const c of channels) for (const v of c) peak = Math.max(peak, Math.abs(v));
  const scale = peak > 0 ? 0.9 / peak : 1;
  const data = Buffer.alloc(frames * nch * 2);
  for (let i = 0; i < frames; i++) {
    for (let c = 0; c < nch; c++) {
      const v = Math.max(-1, Math.min(1, channels[c][i] * scale));
      data.writeInt16LE(Math.round(v * 32767), (i * nch + c) * 2);
    }
  }
  const head = Buffer.alloc(44);
  head.write('RIFF', 0);
  head.writeUInt32LE(36 + data.length, 4);
  head.write('WAVEfmt ', 8);
  head.writeUInt32LE(16, 16);
  head.writeUInt16LE(1, 20);
  head.writeUInt16LE(nch, 22);
  head.writeUInt32LE(SR, 24);
  head.writeUInt32LE(SR * nch * 2, 28);
  head.writeUInt16LE(nch * 2, 32);
  head.writeUInt16LE(16, 34);
  head.write('data', 36);
  head.writeUInt32LE(data.length, 40);
  fs.writeFileSync(path.join(outDir, `${name}.wav`), Buffer.concat([head, data]));
}

const clips = [];
// kind: "Sounds" or "Music"; effects: extra sox effects applied before encoding.
const clip = (kind, name, channels, effects = '') => {
  writeWav(name, channels);
  clips.push([kind, name, effects].join('\t'));
};

const bellPartials = [[1, 1, 0.9], [2, 0.45, 0.45], [3, 0.2, 0.3], [4.2, 0.12, 0.12], [5.4, 0.06, 0.08]];

// Load jingle: four bells going up, about a second.
{
  const b = seconds(1.15);
  [79, 84, 88, 91].forEach((m, i) => voice(b, i * 0.1, 1.15 - i * 0.1, midi(m), bellPartials, { attack: 0.002, release: 0.15, gain: 0.6 }));
  clip('Sounds', 'bell03', [fadeEdges(b)], 'reverb 20 50 40');
}

// Soft click for buttons.
{
  const b = seconds(0.07);
  voice(b, 0, 0.07, (t) => 1500 - 9000 * Math.min(t, 0.06), [[1, 1, 0.012], [2, 0.2, 0.006]], { attack: 0.0008, release: 0.01 });
  clip('Sounds', 'pickItem003', [fadeEdges(b)]);
}

// Wooden knock when a picture snaps into its place.
{
  const b = seconds(0.24);
  const knock = (t, g) => {
    voice(b, t, 0.16, 420, [[1, 1, 0.05], [2.6, 0.5, 0.025], [4.1, 0.3, 0.015]], { attack: 0.0008, release: 0.02, gain: g });
    noiseBurst(b, t, 0.03, { gain: 0.35 * g, decay: 0.004, lowpass: 0.25, seed: 3 });
  };
  knock(0, 1);
  knock(0.07, 0.35);
  clip('Sounds', 'detailPut01', [fadeEdges(b)]);
}

// Gentle bump for a wrong place: two soft low "bwomps".
{
  const b = seconds(0.42);
  voice(b, 0, 0.26, (t) => 230 - 300 * t, [[1, 1, 0.12], [2, 0.3, 0.06]], { attack: 0.008, release: 0.05 });
  voice(b, 0.16, 0.26, (t) => 190 - 260 * t, [[1, 0.7, 0.1], [2, 0.2, 0.05]], { attack: 0.008, release: 0.05 });
  clip('Sounds', 'carWheel01', [fadeEdges(b)]);
}

// Short win fanfare: a rising arpeggio, a bright chord and a few sparkles.
{
  const b = seconds(2.4);
  const horn = [[1, 1, 0], [2, 0.5, 0], [3, 0.3, 0], [4, 0.15, 0], [5, 0.08, 0]];
  [72, 76, 79].forEach((m, i) => voice(b, i * 0.13, 0.22, midi(m), horn, { attack: 0.015, release: 0.06, gain: 0.35 }));
  for (const m of [72, 84, 88, 91]) voice(b, 0.4, 1.9, midi(m), [[1, 1, 0.9], [2, 0.4, 0.5], [3, 0.2, 0.3]], { attack: 0.02, release: 0.5, gain: 0.3, vibrato: 0.003 });
  for (const m of [72, 76, 79, 84]) voice(b, 0.4, 1.9, midi(m), horn, { attack: 0.03, release: 0.9, gain: 0.12 });
  [[0.7, 84], [0.9, 88], [1.1, 91], [1.3, 88], [1.5, 96]].forEach(([t, m]) => voice(b, t, 0.6, midi(m), bellPartials, { attack: 0.002, release: 0.2, gain: 0.12 }));
  clip('Sounds', 'win001_Mixdown', [fadeEdges(b, 1, 40)], 'reverb 25 50 50');
}

// Balloon pop.
{
  const b = seconds(0.14);
  noiseBurst(b, 0, 0.05, { gain: 0.9, decay: 0.008, lowpass: 0.8, highpass: 0.6, seed: 11 });
  voice(b, 0, 0.12, (t) => 900 * Math.exp(-t * 25) + 200, [[1, 0.8, 0.035]], { attack: 0.0005, release: 0.02 });
  clip('Sounds', 'pop', [fadeEdges(b, 0.2, 10)]);
}

// Cartoon sounds for the toys. The slide whistles swell in and out so they stay soft.
const swell = (t) => Math.pow(Math.sin(Math.PI * Math.min(1, t / 0.62)), 1.5);
{
  // boing: a spring that wobbles out
  const b = seconds(0.75);
  voice(b, 0, 0.75, (t) => 230 * (1 + 0.45 * Math.exp(-t / 0.22) * Math.sin(2 * Math.PI * 13 * t)), [[1, 1, 0.3], [3, 0.12, 0.15]], { attack: 0.004, release: 0.1 });
  clip('Sounds', 'cartoon_5', [fadeEdges(b)]);
}
{
  // slide whistle up
  const b = seconds(0.62);
  voice(b, 0, 0.62, (t) => 420 * Math.pow(1100 / 420, Math.min(1, t / 0.55)), [[1, 1, 0], [2, 0.08, 0]], { attack: 0.03, release: 0.08, vibrato: 0.025, vibratoRate: 7, shape: swell });
  clip('Sounds', 'cartoon_4', [fadeEdges(b)]);
}
{
  // slide whistle down
  const b = seconds(0.62);
  voice(b, 0, 0.62, (t) => 1100 * Math.pow(400 / 1100, Math.min(1, t / 0.55)), [[1, 1, 0], [2, 0.08, 0]], { attack: 0.03, release: 0.08, vibrato: 0.025, vibratoRate: 7, shape: swell });
  clip('Sounds', 'cartoon_2', [fadeEdges(b)]);
}
{
  // three bouncy blips going up
  const b = seconds(0.58);
  [520, 660, 880].forEach((f, i) => voice(b, i * 0.16, 0.13, (t) => f * (1 + 2 * t), [[1, 1, 0.06], [2, 0.25, 0.03]], { attack: 0.003, release: 0.03 }));
  clip('Sounds', 'cartoon_7', [fadeEdges(b)]);
}
{
  // squeaky toy: two squeaks
  const b = seconds(0.5);
  const squeak = (t0) => voice(b, t0, 0.17, (t) => 1000 + 500 * Math.sin(Math.PI * Math.min(1, t / 0.17)), [[1, 0.7, 0], [2, 0.35, 0], [3, 0.15, 0]], { attack: 0.01, release: 0.05 });
  squeak(0);
  squeak(0.22);
  clip('Sounds', 'cartoon_8', [fadeEdges(b)]);
}

// Music loop: 12 bars at 80 beats a minute (36 s), a calm chord progression with
// a music-box melody, a plucked arpeggio and a soft bass. Notes that ring past the
// end continue at the start, so the loop has no seam.
{
  const beat = 0.75;
  const bar = 4 * beat;
  const chords = [
    ['C', [60, 64, 67], 48], ['Am', [57, 60, 64], 45], ['F', [53, 57, 60], 41], ['G', [55, 59, 62], 43],
    ['C', [60, 64, 67], 48], ['Em', [52, 55, 59], 40], ['F', [53, 57, 60], 41], ['G', [55, 59, 62], 43],
    ['Am', [57, 60, 64], 45], ['F', [53, 57, 60], 41], ['Dm', [50, 53, 57], 38], ['G', [55, 59, 62], 43],
  ];
  const melody = [
    [[0, 76, 1], [1, 79, 1], [2, 76, 1], [3, 72, 1]],
    [[0, 72, 1.5], [1.5, 74, 0.5], [2, 76, 2]],
    [[0, 77, 1], [1, 76, 1], [2, 74, 1], [3, 72, 1]],
    [[0, 74, 2], [2, 71, 1], [3, 67, 1]],
    [[0, 72, 1], [1, 76, 1], [2, 79, 1.5], [3.5, 81, 0.5]],
    [[0, 79, 2], [2, 76, 2]],
    [[0, 77, 1], [1, 81, 1], [2, 79, 1], [3, 77, 1]],
    [[0, 76, 1], [1, 74, 1], [2, 74, 2]],
    [[0, 76, 1], [1, 72, 1], [2, 69, 2]],
    [[0, 72, 1], [1, 77, 1], [2, 76, 1], [3, 72, 1]],
    [[0, 74, 1.5], [1.5, 77, 0.5], [2, 76, 1], [3, 74, 1]],
    [[0, 71, 2], [2, 74, 1], [3, 67, 1]],
  ];
  const total = chords.length * bar;
  const L = seconds(total);
  const R = seconds(total);
  const both = (fn, panL = 1, panR = 1) => { fn(L, panL); fn(R, panR); };
  const box = [[1, 1, 0.7], [2, 0.35, 0.35], [3, 0.12, 0.2], [4.01, 0.05, 0.1]];
  chords.forEach(([, notes, root], i) => {
    const t = i * bar;
    // pad: detuned sine pairs, one per side
    notes.forEach((m) => {
      voice(L, t, bar + 0.9, midi(m) * 0.998, [[1, 1, 0], [2, 0.2, 0]], { attack: 0.7, release: 1.2, gain: 0.07, wrap: true });
      voice(R, t, bar + 0.9, midi(m) * 1.002, [[1, 1, 0], [2, 0.2, 0]], { attack: 0.7, release: 1.2, gain: 0.07, wrap: true });
    });
    // bass on beats one and three
    for (const b of [0, 2]) both((buf) => voice(buf, t + b * beat, 1.6, midi(root), [[1, 1, 0.8], [2, 0.3, 0.4]], { attack: 0.01, release: 0.3, gain: 0.22, wrap: true }));
    // plucked arpeggio in eighths, a little to the left
    const pattern = [0, 1, 2, 1, 0, 1, 2, 1];
    pattern.forEach((k, s) => {
      const f = midi(notes[k] + 12);
      const seed = 100 + i * 8 + s;
      pluck(L, t + s * beat * 0.5, 1.2, f, { gain: 0.09, seed, wrap: true });
      pluck(R, t + s * beat * 0.5, 1.2, f, { gain: 0.05, seed, wrap: true });
    });
    // melody, a little to the right
    for (const [b, m, d] of melody[i]) {
      voice(L, t + b * beat, d * beat + 0.8, midi(m), box, { attack: 0.004, release: 0.3, gain: 0.16, wrap: true });
      voice(R, t + b * beat, d * beat + 0.8, midi(m), box, { attack: 0.004, release: 0.3, gain: 0.24, wrap: true });
    }
  });
  clip('Music', 'DarkRed', [L, R], 'loop-reverb 30 50 60');
}

fs.writeFileSync(path.join(build, 'audio.tsv'), clips.join('\n') + '\n');
console.log(`  ${clips.length} clips synthesised`);
