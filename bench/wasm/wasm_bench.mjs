// The WebAssembly module in node against the native program on one thread: each filter at its
// defaults on the drawing of the dialogs' preview benchmark, 300 closed paths of 50 smooth
// curves, all selected (made here with the seeded recipe of bench/studio/studio_bench.js).
// Before timing, each filter's result must be the native program's byte for byte. The native
// time is what `tarquel run -v` says the run took (reading the drawing, the filter, writing
// it), with TARQUEL_THREADS=1; the module's is the whole call of run, the drawing's text
// handed in and out included. Prints the medians, their ratio and the gzip size of the .wasm,
// and exits 1 when a ratio is over the target.
//
//   node bench/wasm/wasm_bench.mjs TARQUEL MODULE [--repeats N] [--target RATIO]
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import zlib from 'node:zlib';

const args = process.argv.slice(2);
const option = (name, fallback) => { const i = args.indexOf(name); return i >= 0 ? Number(args[i + 1]) : fallback; };
const [TARQUEL, MODULE] = args;
const REPEATS = option('--repeats', 11);
const TARGET = option('--target', 2.5);
if (!TARQUEL || !MODULE || !fs.existsSync(TARQUEL) || !fs.existsSync(MODULE)) {
  console.error('usage: node wasm_bench.mjs TARQUEL MODULE [--repeats N] [--target RATIO]');
  process.exit(2);
}

// Blobs of radius about 30 on a 20 by 15 grid 80 units apart, each closed through 50 wobbling
// anchors with smooth handles (a third of the way to the neighbours' chord).
function drawing() {
  let seed = 20261222;
  const random = () => { seed = (seed * 1103515245 + 12345) % 2147483648; return seed / 2147483648; };
  const paths = [];
  for (let p = 0; p < 300; p++) {
    const cx = 40 + (p % 20) * 80, cy = 40 + Math.floor(p / 20) * 80;
    const points = [];
    for (let i = 0; i < 50; i++) {
      const a = (2 * Math.PI * i) / 50, r = 30 + (random() * 6 - 3);
      points.push([cx + r * Math.cos(a), cy + r * Math.sin(a)]);
    }
    const at = (i) => points[(i + 50) % 50];
    let d = `M${at(0)[0].toFixed(3)},${at(0)[1].toFixed(3)}`;
    for (let i = 0; i < 50; i++) {
      const [p0, p1, p2, p3] = [at(i - 1), at(i), at(i + 1), at(i + 2)];
      const c1 = [p1[0] + (p2[0] - p0[0]) / 6, p1[1] + (p2[1] - p0[1]) / 6];
      const c2 = [p2[0] - (p3[0] - p1[0]) / 6, p2[1] - (p3[1] - p1[1]) / 6];
      d += ` C${c1[0].toFixed(3)},${c1[1].toFixed(3)} ${c2[0].toFixed(3)},${c2[1].toFixed(3)} ${p2[0].toFixed(3)},${p2[1].toFixed(3)}`;
    }
    paths.push(`  <path d="${d} Z" fill="#cfe0f5" stroke="#2a5594" stroke-width="1"/>`);
  }
  return `<svg xmlns="http://www.w3.org/2000/svg" width="1640" height="1240" viewBox="0 0 1640 1240">\n${paths.join('\n')}\n</svg>\n`;
}

const median = (values) => { const s = [...values].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };

const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'wasm-bench-'));
fs.chmodSync(folder, 0o700);
const file = path.join(folder, 'blobs.svg');
const svg = drawing();
fs.writeFileSync(file, svg);
const env = { ...process.env, TARQUEL_THREADS: '1', XDG_CACHE_HOME: folder };

// One native run: its output, and the milliseconds that -v says it took.
function nativeRun(name) {
  const run = spawnSync(TARQUEL, ['run', name, file, '-v'], { env, maxBuffer: 1 << 28 });
  const took = run.stderr.toString().match(/ in ([0-9.]+) ms\n/);
  if (run.status !== 0 || !took) throw new Error(`tarquel run ${name} failed: ${run.stderr}`);
  return { drawing: run.stdout.toString(), ms: Number(took[1]) };
}

const { loadTarquel } = await import(pathToFileURL(path.resolve(MODULE)).href);
const tarquel = await loadTarquel();
const names = tarquel.filters().map((f) => f.name);
for (const name of names) {
  if (tarquel.run(name, svg).drawing !== nativeRun(name).drawing) {
    console.error(`${name}: the module's drawing is not the native one`);
    process.exit(1);
  }
}

const times = Object.fromEntries(names.map((name) => [name, { native: [], wasm: [] }]));
for (let round = 0; round < REPEATS; round++) {
  // Each round starts at another filter, and the two sides take turns.
  for (let i = 0; i < names.length; i++) {
    const name = names[(i + round) % names.length];
    times[name].native.push(nativeRun(name).ms);
    const start = performance.now();
    tarquel.run(name, svg);
    times[name].wasm.push(performance.now() - start);
  }
}

console.log(`Machine: ${os.cpus().length} hardware threads, load average ${os.loadavg().map((l) => l.toFixed(2)).join(' ')}`);
console.log(`Each filter at its defaults on 300 paths of 50 curves: medians of ${REPEATS} runs, ms`);
console.log(`${'filter'.padEnd(14)} ${'native, 1 thread'.padStart(16)} ${'wasm in node'.padStart(13)} ${'ratio'.padStart(6)}`);
let over = false;
for (const name of names) {
  const n = median(times[name].native), w = median(times[name].wasm), ratio = w / n;
  over = over || ratio > TARGET;
  console.log(`${name.padEnd(14)} ${n.toFixed(2).padStart(16)} ${w.toFixed(2).padStart(13)} ${ratio.toFixed(2).padStart(6)}${ratio > TARGET ? ' over' : ''}`);
}
// The static studio shows each state of the drawing (a preview, a run's result) by reading it
// anew for its page, and each step in a dialog by opening the dialog again with the steps so
// far: what one state and one step of Smooth's dialog (its radius typed) cost on this drawing.
const shown = [], stepped = [];
for (let round = 0; round < REPEATS; round++) {
  let start = performance.now();
  tarquel.studioDrawing(svg, round + 1);
  shown.push(performance.now() - start);
  start = performance.now();
  const view = tarquel.dialog('smooth', svg, 'type 5 20');
  tarquel.studioDrawing(view.preview, round + 1);
  stepped.push(performance.now() - start);
}
console.log(`Static studio, medians, ms: a state read for the page ${median(shown).toFixed(2)}, ` +
            `a dialog step with its preview read ${median(stepped).toFixed(2)}`);
const moduleFolder = path.dirname(path.resolve(MODULE));
for (const part of ['tarquel.wasm', 'tarquel.js']) {
  const bytes = fs.readFileSync(path.join(moduleFolder, part));
  const packed = zlib.gzipSync(bytes, { level: 9 }).length;
  console.log(`${part}: ${(bytes.length / 1e6).toFixed(2)} MB, ${(packed / 1e6).toFixed(3)} MB with gzip -9`);
}
console.log(`Target: each ratio at most ${TARGET}, the .wasm under 2 MB with gzip`);
fs.rmSync(folder, { recursive: true });
process.exit(over ? 1 : 0);
