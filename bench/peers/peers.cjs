// The peers' side of the comparison that bench/peers/run drives, and the table it prints.
//   node peers.cjs one DIR MODULES        times every peer once in this process, prints JSON
//   node peers.cjs table DIR MODULES N    runs `one` in N processes of node, reads our figures
//                                         (DIR/ours-*.txt, one file a process of ours) and
//                                         prints the table: medians over the processes
// MODULES is the node_modules folder holding the peers. The work, on the inputs that
// peer_timings wrote into DIR:
// - Paper.js's Path.simplify on the wavy samples at its tolerance 2.5 (which it compares with
//   squared distances, as our fitter takes its error), the Path built outside the timing; its
//   time changes by up to half from one process of node to the next, so both its fast and its
//   slow state are given (the fastest and the slowest process);
// - a table for arc lengths of each of 100,000 cubics, and a point at a length on each:
//   canvaskit-wasm's ContourMeasureIter and getPosTan, at its default resolution and at the
//   one that first matches our accuracy, and bezier-js's getLUT with our step count and a
//   table of chord lengths, looked up as ours is; each beside its error against the exact
//   length and point;
// - the crossings of each cubic with the whole of its line (bezier-js's lineIntersects and
//   kld-intersections given the line long enough to cross the whole box; bezier-js's
//   utils.roots takes the whole line as it is);
// - bezier-js's length(), one 24-point quadrature of the whole curve, against our table: no
//   like work, kept as a row of its own.
'use strict';
const fs = require('fs');
const path = require('path');
const { createRequire } = require('module');
const { spawnSync } = require('child_process');

const [mode, dir, modules, processArg] = process.argv.slice(2);
if (!['one', 'table'].includes(mode) || !dir || !modules || (mode === 'table' && !(Number(processArg) >= 1))) {
  console.error('Usage: node peers.cjs one DIR MODULES\n       node peers.cjs table DIR MODULES PROCESSES');
  process.exit(2);
}
const load = createRequire(path.join(path.resolve(modules), 'peers.cjs'));

const kTolerance = 2.5;
const kSizes = [1000, 10000, 100000];
// The ratio of a peer's time to ours that the project aims for.
const kFitGoal = 100;
const kGeometryGoal = 10;

function numbersOf(file) {
  return fs.readFileSync(path.join(dir, file), 'utf8').trim().split('\n').map((l) => l.split(' ').map(Number));
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
}

// The median of `runs` timings; `work` returns the nanoseconds it timed itself, or nothing to
// be timed whole.
function timed(runs, work) {
  const times = [];
  for (let r = 0; r < runs; ++r) {
    const start = process.hrtime.bigint();
    const own = work();
    times.push(own === undefined ? Number(process.hrtime.bigint() - start) : own);
  }
  return median(times);
}

function fitRows(out) {
  const paper = load('paper');
  paper.setup(new paper.Size(1000, 1000));
  for (const n of kSizes) {
    const points = numbersOf(`points-${n}.txt`).map(([x, y]) => new paper.Point(x, y));
    const fresh = () => new paper.Path({ segments: points, insert: false });
    let curves = 0;
    fresh().simplify(kTolerance);  // warmed up
    const ns = timed(n >= 100000 ? 5 : n >= 10000 ? 11 : 41, () => {
      const p = fresh();
      const start = process.hrtime.bigint();
      p.simplify(kTolerance);
      const spent = Number(process.hrtime.bigint() - start);
      curves = p.curves.length;
      return spent;
    });
    // The fit checked at every sample: its distance to the curve that covers it. Paper.js's
    // curves end on samples, so each covers the samples from its start to its end.
    const fitted = fresh();
    fitted.simplify(kTolerance);
    let worst = 0, i = 0;
    for (const curve of fitted.curves) {
      const end = curve.point2;
      let j = i + 1;
      while (j < points.length && !(points[j].x === end.x && points[j].y === end.y)) ++j;
      if (j === points.length) { worst = Infinity; break; }
      for (let k = i + 1; k < j; ++k) worst = Math.max(worst, curve.getNearestPoint(points[k]).getDistance(points[k]));
      i = j;
    }
    if (i !== points.length - 1) worst = Infinity;
    out[`fit ${n}`] = { ns: ns / n, curves, worst };
  }
}

// Distance from (x, y) to the exact point of cubic c.
function pointError(c, x, y) {
  return Math.hypot(x - c.exactX, y - c.exactY);
}

async function tableRows(out, cubics) {
  const CanvasKitInit = load('canvaskit-wasm');
  const CanvasKit = await CanvasKitInit({ locateFile: (file) => path.join(path.resolve(modules), 'canvaskit-wasm/bin', file) });
  const paths = cubics.map((c) => {
    const b = new CanvasKit.PathBuilder();
    b.moveTo(c.x[0], c.y[0]);
    b.cubicTo(c.x[1], c.y[1], c.x[2], c.y[2], c.x[3], c.y[3]);
    return b.detachAndDelete();
  });
  const measure = (resScale) => paths.map((p) => {
    const iter = new CanvasKit.ContourMeasureIter(p, false, resScale);
    const contour = iter.next();
    iter.delete();
    return contour;
  });
  const lengthError = (contours) => {
    let sum = 0;
    contours.forEach((m, i) => { sum += Math.abs(m.length() - cubics[i].exactLength) / cubics[i].exactLength; });
    return sum / contours.length;
  };
  const ourError = Number(process.env.TARQUEL_TABLE_ERROR);
  const canvaskitRow = (name, resScale) => {
    const contours = measure(resScale);
    const error = lengthError(contours);
    contours.forEach((m) => m.delete());
    let checksum = 0;
    const ns = timed(9, () => {
      for (const p of paths) {
        const iter = new CanvasKit.ContourMeasureIter(p, false, resScale);
        const contour = iter.next();
        checksum += contour.length();
        contour.delete();
        iter.delete();
      }
    });
    // A point at a length on each, the contours measured beforehand.
    const kept = measure(resScale);
    const posTan = new Float32Array(4);
    let sumPoint = 0, worstPoint = 0;
    kept.forEach((m, i) => {
      m.getPosTan(cubics[i].asked, posTan);
      const d = pointError(cubics[i], posTan[0], posTan[1]);
      sumPoint += d;
      worstPoint = Math.max(worstPoint, d);
    });
    const pointNs = timed(9, () => {
      for (let i = 0; i < kept.length; ++i) checksum += kept[i].getPosTan(cubics[i].asked, posTan)[0];
    });
    kept.forEach((m) => m.delete());
    if (!Number.isFinite(checksum)) throw new Error('canvaskit gave no length');
    out[name] = { ns: ns / cubics.length, error, resScale, pointNs: pointNs / cubics.length,
                  pointError: sumPoint / cubics.length, worstPoint };
  };
  canvaskitRow('canvaskit default', 1);
  // The coarsest resolution of these whose length error is no greater than ours.
  let matched = 64;
  for (const resScale of [1, 1.25, 1.5, 2, 2.5, 3, 4, 6, 8, 12, 16, 24, 32, 64]) {
    const contours = measure(resScale);
    const error = lengthError(contours);
    contours.forEach((m) => m.delete());
    if (error <= ourError) {
      matched = resScale;
      break;
    }
  }
  canvaskitRow('canvaskit matched', matched);
  paths.forEach((p) => p.delete());
}

// bezier-js: getLUT with our step count, a table of the chord lengths along it, and a point at
// a length looked up in it as ours is (a bisection, the parameter interpolated, the curve
// evaluated there).
function bezierTableRows(out, cubics, beziers) {
  const buildTable = (b, c) => {
    const lut = b.getLUT(c.steps);
    const upTo = new Float64Array(lut.length);
    for (let k = 1; k < lut.length; ++k) upTo[k] = upTo[k - 1] + Math.hypot(lut[k].x - lut[k - 1].x, lut[k].y - lut[k - 1].y);
    return { lut, upTo };
  };
  const pointAt = (b, table, x) => {
    const { lut, upTo } = table;
    const last = upTo.length - 1;
    x = Math.min(Math.max(x, 0), upTo[last]);
    let lo = 0, hi = last;
    while (hi - lo > 1) {
      const mid = (lo + hi) >> 1;
      if (upTo[mid] <= x) lo = mid;
      else hi = mid;
    }
    const span = upTo[hi] - upTo[lo];
    const t = span > 0 ? lut[lo].t + (lut[hi].t - lut[lo].t) * (x - upTo[lo]) / span : lut[lo].t;
    return b.get(t);
  };
  let error = 0;
  const tables = beziers.map((b, i) => buildTable(b, cubics[i]));
  tables.forEach((t, i) => { error += Math.abs(t.upTo[t.upTo.length - 1] - cubics[i].exactLength) / cubics[i].exactLength; });
  let checksum = 0;
  const ns = timed(9, () => {
    for (let i = 0; i < beziers.length; ++i) {
      const t = buildTable(beziers[i], cubics[i]);
      checksum += t.upTo[t.upTo.length - 1];
    }
  });
  let sumPoint = 0, worstPoint = 0;
  for (let i = 0; i < beziers.length; ++i) {
    const p = pointAt(beziers[i], tables[i], cubics[i].asked);
    const d = pointError(cubics[i], p.x, p.y);
    sumPoint += d;
    worstPoint = Math.max(worstPoint, d);
  }
  const pointNs = timed(9, () => {
    for (let i = 0; i < beziers.length; ++i) checksum += pointAt(beziers[i], tables[i], cubics[i].asked).x;
  });
  if (!Number.isFinite(checksum)) throw new Error('bezier-js gave no length');
  out['bezier-js table'] = { ns: ns / beziers.length, error: error / beziers.length, pointNs: pointNs / beziers.length,
                             pointError: sumPoint / beziers.length, worstPoint };
  let lengthError = 0;
  beziers.forEach((b, i) => { lengthError += Math.abs(b.length() - cubics[i].exactLength) / cubics[i].exactLength; });
  const lengthNs = timed(9, () => {
    for (const b of beziers) checksum += b.length();
  });
  out['bezier-js length'] = { ns: lengthNs / beziers.length, error: lengthError / beziers.length };
}

function crossingRows(out, cubics, beziers) {
  const { Bezier } = load('bezier-js');
  const utils = Bezier.getUtils();
  const { Intersection, Point2D } = load('kld-intersections');
  // Each line as a segment reaching 1,000 units either way of its start: beyond the whole box
  // of the curves, so that its crossings are those of the whole line.
  const long = cubics.map((c) => {
    const dx = c.lx[1] - c.lx[0], dy = c.ly[1] - c.ly[0], len = Math.hypot(dx, dy);
    const ux = dx / len * 1000, uy = dy / len * 1000;
    return { p1: { x: c.lx[0] - ux, y: c.ly[0] - uy }, p2: { x: c.lx[0] + ux, y: c.ly[0] + uy } };
  });
  const whole = cubics.map((c) => ({ p1: { x: c.lx[0], y: c.ly[0] }, p2: { x: c.lx[1], y: c.ly[1] } }));
  const count = (f) => { let n = 0; for (let i = 0; i < beziers.length; ++i) n += f(i); return n; };
  const row = (name, f) => {
    const crossings = count(f);
    const ns = timed(9, () => { count(f); });
    out[name] = { ns: ns / beziers.length, crossings };
  };
  row('bezier-js lineIntersects', (i) => beziers[i].lineIntersects(long[i]).length);
  row('bezier-js utils.roots', (i) => utils.roots(beziers[i].points, whole[i]).length);
  const kld = cubics.map((c, i) => ({
    p: [0, 1, 2, 3].map((k) => new Point2D(c.x[k], c.y[k])),
    a1: new Point2D(long[i].p1.x, long[i].p1.y),
    a2: new Point2D(long[i].p2.x, long[i].p2.y),
  }));
  row('kld-intersections', (i) => {
    const k = kld[i];
    return Intersection.intersectBezier3Line(k.p[0], k.p[1], k.p[2], k.p[3], k.a1, k.a2).points.length;
  });
}

async function one() {
  const out = {};
  fitRows(out);
  const { Bezier } = load('bezier-js');
  const cubics = numbersOf('cubics.txt').map((v) => ({
    x: [v[0], v[2], v[4], v[6]], y: [v[1], v[3], v[5], v[7]], lx: [v[8], v[10]], ly: [v[9], v[11]],
    steps: v[12], exactLength: v[13], asked: v[14], exactX: v[15], exactY: v[16],
  }));
  const beziers = cubics.map((c) => new Bezier(c.x[0], c.y[0], c.x[1], c.y[1], c.x[2], c.y[2], c.x[3], c.y[3]));
  await tableRows(out, cubics);
  bezierTableRows(out, cubics, beziers);
  crossingRows(out, cubics, beziers);
  console.log(JSON.stringify(out));
}

// Our figures of one process: "fit N ns curves", "table ns error entries", "point ns error
// worst", "crossings ns count".
function readOurs(file) {
  const ours = {};
  for (const line of fs.readFileSync(file, 'utf8').trim().split('\n')) {
    const [what, ...values] = line.split(' ');
    if (what === 'fit') ours[`fit ${values[0]}`] = values.slice(1).map(Number);
    else ours[what] = values.map(Number);
  }
  return ours;
}

function table(processes) {
  const oursFiles = fs.readdirSync(dir).filter((f) => /^ours-\d+\.txt$/.test(f)).map((f) => readOurs(path.join(dir, f)));
  if (oursFiles.length === 0) throw new Error(`no ours-*.txt in ${dir}`);
  const ours = (key, k) => median(oursFiles.map((o) => o[key][k]));
  const peers = [];
  for (let p = 0; p < processes; ++p) {
    const run = spawnSync(process.execPath, [__filename, 'one', dir, modules], {
      encoding: 'utf8', maxBuffer: 1 << 24, env: { ...process.env, TARQUEL_TABLE_ERROR: String(ours('table', 1)) },
    });
    if (run.status !== 0) throw new Error(`a process of the peers failed:\n${run.stderr}`);
    peers.push(JSON.parse(run.stdout));
  }
  const peer = (key, field) => peers.map((p) => p[key][field]);
  let failed = false;

  const lines = [];
  const fmt = (v, digits = 1) => v.toFixed(digits).padStart(9);
  const add = (work, us, them, goal, note) => {
    const ratio = them / us;
    const verdict = goal ? (ratio >= goal ? 'meets' : 'misses') : '';
    lines.push(`${work.padEnd(52)} ${fmt(us)} ${fmt(them)} ${(ratio.toFixed(ratio < 1 ? 3 : 1) + 'x').padStart(8)}  ${goal ? (goal + 'x ' + verdict).padEnd(12) : ''.padEnd(12)}  ${note}`);
  };
  console.log(`Medians over ${oursFiles.length} processes of ours and ${processes} of the peers (time in ns; ratio = peer / ours; goal = ratio aimed for)`);
  console.log(`${'work'.padEnd(52)} ${'Tarquel'.padStart(9)} ${'peer'.padStart(9)} ${'ratio'.padStart(8)}  ${'goal'.padEnd(12)}  notes`);
  for (const n of kSizes) {
    const key = `fit ${n}`;
    const times = peer(key, 'ns');
    const worst = Math.max(...peer(key, 'worst'));
    if (!(worst <= Math.sqrt(kTolerance) * 1.001)) {
      console.error(`Paper.js's fit of ${n} points leaves a sample ${worst.toFixed(3)} from the path`);
      failed = true;
    }
    const us = ours(key, 0);
    add(`fit ${n} points, Paper.js fast state (/point)`, us, Math.min(...times), kFitGoal,
        `${ours(key, 1)} / ${peers[0][key].curves} curves`);
    add(`fit ${n} points, Paper.js slow state (/point)`, us, Math.max(...times), kFitGoal,
        `median of processes ${(median(times) / us).toFixed(1)}x`);
  }
  const ourTable = ours('table', 0), ourError = ours('table', 1);
  const errors = (e) => `length error ${e.toExponential(2)} (ours ${ourError.toExponential(2)})`;
  for (const [key, label] of [['canvaskit default', 'canvaskit ContourMeasureIter, default'],
                              ['canvaskit matched', 'canvaskit ContourMeasureIter, matched'],
                              ['bezier-js table', 'bezier-js getLUT + chord table']]) {
    const res = key.startsWith('canvaskit') ? `, resScale ${peers[0][key].resScale}` : '';
    add(`table: ${label} (/cubic)`, ourTable, median(peer(key, 'ns')), kGeometryGoal, errors(peers[0][key].error) + res);
  }
  const ourPoint = ours('point', 0);
  const pointNote = (key) => `mean error ${peers[0][key].pointError.toExponential(2)}, worst ${peers[0][key].worstPoint.toFixed(3)} ` +
    `(ours ${ours('point', 1).toExponential(2)}, ${ours('point', 2).toFixed(3)})`;
  add('point at a length: canvaskit getPosTan, default', ourPoint, median(peer('canvaskit default', 'pointNs')), kGeometryGoal, pointNote('canvaskit default'));
  add('point at a length: canvaskit getPosTan, matched', ourPoint, median(peer('canvaskit matched', 'pointNs')), kGeometryGoal, pointNote('canvaskit matched'));
  add('point at a length: bezier-js table', ourPoint, median(peer('bezier-js table', 'pointNs')), kGeometryGoal, pointNote('bezier-js table'));
  const ourCrossings = ours('crossings', 0), ourCount = ours('crossings', 1);
  for (const key of ['bezier-js lineIntersects', 'bezier-js utils.roots', 'kld-intersections']) {
    add(`crossings, whole line: ${key}`, ourCrossings, median(peer(key, 'ns')), kGeometryGoal,
        `${ourCount} / ${peers[0][key].crossings} crossings`);
  }
  add('not like work: our table / bezier-js length()', ourTable, median(peer('bezier-js length', 'ns')), 0,
      `one 24-point quadrature, no table; ${errors(peers[0]['bezier-js length'].error)}`);
  for (const line of lines) console.log(line);
  return failed ? 1 : 0;
}

if (mode === 'one') {
  one().catch((e) => { console.error(e); process.exit(1); });
} else {
  try {
    process.exit(table(Number(processArg)));
  } catch (e) {
    console.error(`bench/peers: ${e.message}`);
    process.exit(1);
  }
}
