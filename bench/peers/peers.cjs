// The peers' side of the comparison that bench/peers/run drives: times Paper.js's
// Path.simplify on the points peer_timings wrote, and bezier-js's length() and
// lineIntersects() on its cubics, each figure the median of several runs; checks that every
// Paper.js fit keeps the samples within the tolerance; then prints both sides and their ratio.
// Usage: node peers.cjs DIR MODULES (MODULES: the node_modules folder holding the peers).
'use strict';
const fs = require('fs');
const path = require('path');
const { createRequire } = require('module');

const [dir, modules] = process.argv.slice(2);
if (!dir || !modules) {
  console.error('Usage: node peers.cjs DIR MODULES');
  process.exit(2);
}
const load = createRequire(path.join(path.resolve(modules), 'peers.cjs'));
const paper = load('paper');
const { Bezier } = load('bezier-js');
paper.setup(new paper.Size(1000, 1000));

const kTolerance = 2.5;

function median(runs, work) {
  const times = [];
  for (let r = 0; r < runs; ++r) {
    const start = process.hrtime.bigint();
    work();
    times.push(Number(process.hrtime.bigint() - start));
  }
  times.sort((a, b) => a - b);
  return times[Math.floor(times.length / 2)];
}

function numbersOf(file) {
  return fs.readFileSync(path.join(dir, file), 'utf8').trim().split('\n').map((l) => l.split(' ').map(Number));
}

const ours = {};
for (const line of fs.readFileSync(path.join(dir, 'ours.txt'), 'utf8').trim().split('\n')) {
  const [what, ...values] = line.split(' ');
  ours[what === 'fit' ? 'fit ' + values[0] : what] = values.slice(what === 'fit' ? 1 : 0).map(Number);
}

const rows = [];
let failed = false;
for (const n of [1000, 10000, 100000]) {
  const points = numbersOf(`points-${n}.txt`).map(([x, y]) => new paper.Point(x, y));
  let curves = 0;
  // Paper.js's times swing by half from one run of node to the next, with its compiler's
  // choices: a fit to warm up first, then the median of several.
  new paper.Path({ segments: points, insert: false }).simplify(kTolerance);
  const ns = median(n >= 100000 ? 3 : n >= 10000 ? 7 : 31, () => {
    const p = new paper.Path({ segments: points, insert: false });
    const start = process.hrtime.bigint();
    p.simplify(kTolerance);
    curves = p.curves.length;
    return Number(process.hrtime.bigint() - start);
  });
  // The fit checked on 500 samples spread over the run: their distance to the simplified path.
  const fitted = new paper.Path({ segments: points, insert: false });
  fitted.simplify(kTolerance);
  let worst = 0;
  const stride = Math.max(1, Math.floor(points.length / 500));
  for (let i = 0; i < points.length; i += stride) {
    worst = Math.max(worst, fitted.getNearestPoint(points[i]).getDistance(points[i]));
  }
  if (!(worst <= kTolerance * 1.001)) {
    console.error(`Paper.js's fit of ${n} points leaves a sample ${worst.toFixed(3)} from the path`);
    failed = true;
  }
  const [ourNs, ourCurves] = ours['fit ' + n];
  rows.push([`fit ${n} points (ns/point)`, ourNs, ns / n, `${ourCurves} / ${curves} curves`, 100]);
}

const cubics = numbersOf('cubics.txt');
const beziers = cubics.map((c) => new Bezier(c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7]));
const lines = cubics.map((c) => ({ p1: { x: c[8], y: c[9] }, p2: { x: c[10], y: c[11] } }));
let total = 0;
const lengthNs = median(9, () => {
  total = 0;
  for (const b of beziers) total += b.length();
});
let crossings = 0;
const crossingNs = median(9, () => {
  crossings = 0;
  for (let i = 0; i < beziers.length; ++i) crossings += beziers[i].lineIntersects(lines[i]).length;
});
rows.push(['arc length (ns/cubic)', ours.length[0], lengthNs / beziers.length,
           `total ${ours.length[1].toExponential(4)} / ${total.toExponential(4)}`, 10]);
rows.push(['line crossing (ns/cubic)', ours.crossings[0], crossingNs / beziers.length,
           `${ours.crossings[2]} / ${crossings} crossings within the line's ends (ours ${ours.crossings[1]} on the whole line)`, 10]);

console.log(`${'work'.padEnd(30)} ${'Tarquel'.padStart(10)} ${'peer'.padStart(10)} ${'ratio'.padStart(8)}  target  ours / peer's`);
for (const [what, us, them, note, target] of rows) {
  const ratio = them / us;
  console.log(`${what.padEnd(30)} ${us.toFixed(1).padStart(10)} ${them.toFixed(1).padStart(10)} ${(ratio.toFixed(1) + 'x').padStart(8)}  ${(target + 'x').padStart(6)}  ${note}`);
}
process.exit(failed ? 1 : 0);
