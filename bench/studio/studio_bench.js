// Tarquel Studio in the browser, in two parts.
//
// First paint: `tarquel studio` on a drawing of 100,000 small paths (a triangle each), timed
// from the studio's start to its printed address (the studio reading the drawing) and from
// the start of the page's load to the frame that shows the drawing, with the moments the
// page reached on the way: the studio's first push arrived, the drawing's answer read, its
// elements built, the paths applied (and the view fitted, which lays the drawing out). Then
// the drawing's answer, sent uncompressed: how long the page takes to fetch it, against what
// compressing and unpacking it would take at the library's Brotli quality and at two fast
// settings.
//
// Opening and release to paint, for each filter dialog with a slider, all paths selected, on
// two drawings: 300 closed paths of 50 smooth curves (the document of the dialogs' preview
// benchmark, bench/dialogs_bench.cpp, made here with its own seeded random numbers), and
// 10,000 closed paths of 8. Each filter's dialog is opened from the menu on the selection,
// REPEATS times: each opening is one sample, from the menu entry's click to the animation
// frame after the page has applied the first preview, which must have changed the first path;
// then Escape. The last time the dialog stays open, and its first slider is dragged to and
// fro: each release is one sample, from the slider's change event to the animation frame after
// the page has applied the pushed document; the first release must have changed the first path
// too. Prints, in milliseconds, the median opening and release and the slowest release of each
// filter, and how many times the release the opening takes; a filter that answers the
// selection with an alert (a run too large for it) is named with the alert.
//
// Exits 1 when the first paint takes longer than its target, a median release of the 300
// paths is over the release target, or a median opening more than 1.5 times its filter's
// median release.
//
//   node bench/studio/studio_bench.js TARQUEL [--repeats N] [--target MS] [--paint-target MS] [--shot FILE.png] [--dialogs-only]
//
// (--dialogs-only leaves out the first paint.)
// with playwright-core on NODE_PATH (the test tree installs it: build/<dir>/tests/studio/node;
// `cmake --build <dir> --target studio_bench` runs it so)
// and Chromium at /usr/bin/chromium or $CHROMIUM. --shot saves the painted 100,000 paths.
'use strict';

const { spawn } = require('node:child_process');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const zlib = require('node:zlib');
const { chromium } = require('playwright-core');

const args = process.argv.slice(2);
const option = (name, fallback) => { const i = args.indexOf(name); return i >= 0 ? args[i + 1] : fallback; };
const TARQUEL = args[0];
const REPEATS = Number(option('--repeats', 9));
const TARGET = Number(option('--target', 50));
const PAINT_TARGET = Number(option('--paint-target', 5000));
const SHOT = option('--shot', null);
const DIALOGS_ONLY = args.includes('--dialogs-only');
if (!TARQUEL || !fs.existsSync(TARQUEL)) {
  console.error('usage: node studio_bench.js TARQUEL [--repeats N] [--target MS] [--paint-target MS] [--shot FILE.png] [--dialogs-only]');
  process.exit(2);
}

const FIRST_PAINT_PATHS = 100000;
// The most that a dialog's opening may take, in times a release.
const OPENING_RATIO = 1.5;

// Blobs of radius about 30 on a grid 80 units apart, columns wide, each closed through anchors
// wobbling points with smooth handles (a third of the way to the neighbours' chord).
function blobs(count, anchors, columns) {
  let seed = 20261222;
  const random = () => { seed = (seed * 1103515245 + 12345) % 2147483648; return seed / 2147483648; };
  const paths = [];
  for (let p = 0; p < count; p++) {
    const cx = 40 + (p % columns) * 80, cy = 40 + Math.floor(p / columns) * 80;
    const points = [];
    for (let i = 0; i < anchors; i++) {
      const a = (2 * Math.PI * i) / anchors, r = 30 + (random() * 6 - 3);
      points.push([cx + r * Math.cos(a), cy + r * Math.sin(a)]);
    }
    const at = (i) => points[(i + anchors) % anchors];
    let d = `M${at(0)[0].toFixed(3)},${at(0)[1].toFixed(3)}`;
    for (let i = 0; i < anchors; i++) {
      const [p0, p1, p2, p3] = [at(i - 1), at(i), at(i + 1), at(i + 2)];
      const c1 = [p1[0] + (p2[0] - p0[0]) / 6, p1[1] + (p2[1] - p0[1]) / 6];
      const c2 = [p2[0] - (p3[0] - p1[0]) / 6, p2[1] - (p3[1] - p1[1]) / 6];
      d += ` C${c1[0].toFixed(3)},${c1[1].toFixed(3)} ${c2[0].toFixed(3)},${c2[1].toFixed(3)} ${p2[0].toFixed(3)},${p2[1].toFixed(3)}`;
    }
    paths.push(`  <path d="${d} Z" fill="#cfe0f5" stroke="#2a5594" stroke-width="1"/>`);
  }
  const width = columns * 80 + 40, height = Math.ceil(count / columns) * 80 + 40;
  return `<svg xmlns="http://www.w3.org/2000/svg" width="${width}" height="${height}" viewBox="0 0 ${width} ${height}">\n${paths.join('\n')}\n</svg>\n`;
}

// Small triangles, 400 to a row, 10 units apart.
function triangles(count) {
  const paths = [];
  for (let p = 0; p < count; p++) paths.push(`<path d="M${(p % 400) * 10 + 1},${Math.floor(p / 400) * 10 + 1}h6l-3,6z"/>`);
  const height = Math.ceil(count / 400) * 10;
  return `<svg xmlns="http://www.w3.org/2000/svg" width="4000" height="${height}" viewBox="0 0 4000 ${height}" fill="#2a5594">\n${paths.join('\n')}\n</svg>\n`;
}

const median = (values) => { const s = [...values].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };
const since = (start) => Number(process.hrtime.bigint() - start) / 1e6;

// The studio started on file, once it has printed its address: {studio, url, ms}.
async function startStudio(file) {
  const start = process.hrtime.bigint();
  // What the studio keeps of the drawing (its recovery, its address) stays in the drawing's
  // folder, out of the user's own.
  const env = { ...process.env, XDG_STATE_HOME: path.join(path.dirname(file), 'state') };
  const studio = spawn(TARQUEL, ['studio', file], { stdio: ['ignore', 'pipe', 'inherit'], env });
  const url = await new Promise((resolve, reject) => {
    let out = '';
    studio.stdout.on('data', (d) => { out += d; const m = out.match(/http:\/\/127\.0\.0\.1:\d+\/\?token=[0-9a-f]+/); if (m) resolve(m[0]); });
    studio.on('exit', (code) => reject(new Error('the studio ended with ' + code)));
  });
  return { studio, url, ms: since(start) };
}

async function stopStudio(studio) {
  if (studio.exitCode !== null) return;
  const exited = new Promise((resolve) => studio.on('exit', resolve));
  studio.kill('SIGTERM');
  await exited;
}

function download(url) {
  return new Promise((resolve, reject) => {
    http.get(url, (res) => {
      const parts = [];
      res.on('data', (d) => parts.push(d));
      res.on('end', () => resolve(Buffer.concat(parts)));
    }).on('error', reject);
  });
}

// The drawing's answer (body) fetched and read by a page over loopback as the studio sends
// it, uncompressed, and compressed for each request at two fast settings, from a server of
// this script's own; and the time the library's Brotli took to compress it.
async function compression(browser, body) {
  const brotli = (quality) => ({ params: { [zlib.constants.BROTLI_PARAM_QUALITY]: quality, [zlib.constants.BROTLI_PARAM_SIZE_HINT]: body.length } });
  const ways = {
    'uncompressed': [(b) => b, null],
    'Brotli 1': [(b) => zlib.brotliCompressSync(b, brotli(1)), 'br'],
    'gzip 1': [(b) => zlib.gzipSync(b, { level: 1 }), 'gzip'],
  };
  const sizes = {};
  const server = http.createServer((request, response) => {
    const [pack, encoding] = ways[decodeURIComponent(request.url.slice(1))] || ways.uncompressed;
    const sent = pack(body);
    sizes[decodeURIComponent(request.url.slice(1))] = sent.length;
    response.writeHead(200, { 'Content-Type': 'application/json', 'Content-Length': sent.length, ...(encoding ? { 'Content-Encoding': encoding } : {}) });
    response.end(sent);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const mb = (n) => (n / 1e6).toFixed(1) + ' MB';
  try {
    const page = await browser.newPage();
    await page.goto(`http://127.0.0.1:${server.address().port}/uncompressed`);
    console.log(`  the drawing's answer, ${mb(body.length)}, fetched and read by a page over loopback (median of 9):`);
    const fetched = (way) => page.evaluate(async (w) => {
      const start = performance.now();
      await (await fetch('/' + encodeURIComponent(w))).text();
      return performance.now() - start;
    }, way);
    const times = Object.fromEntries(Object.keys(ways).map((way) => [way, []]));
    for (let k = 0; k <= 9; k++) {
      // In turns, the first round only warming up.
      for (const way of Object.keys(ways)) {
        const ms = await fetched(way);
        if (k > 0) times[way].push(ms);
      }
    }
    for (const way of Object.keys(ways)) {
      console.log(`    ${way.padEnd(40)} ${median(times[way]).toFixed(1).padStart(7)}   (${mb(sizes[way])} sent)`);
    }
    await page.close();
  } finally {
    server.close();
  }
  const start = process.hrtime.bigint();
  const packed = zlib.brotliCompressSync(body, brotli(11));
  console.log(`    ${"Brotli 11 (the library's): compressing".padEnd(40)} ${since(start).toFixed(0).padStart(7)}   (${mb(packed.length)})`);
}

async function firstPaint(browser, folder) {
  const file = path.join(folder, 'triangles.svg');
  fs.writeFileSync(file, triangles(FIRST_PAINT_PATHS));
  const { studio, url, ms: addressed } = await startStudio(file);
  try {
    const page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
    page.setDefaultTimeout(300000);
    await page.goto(url);
    await page.waitForFunction((n) => window.tarquelStudio.documentDrawn > 0 && window.tarquelStudio.model.order.length === n,
                               FIRST_PAINT_PATHS, { polling: 50 });
    // performance.now() counts from the start of the page's load.
    const t = await page.evaluate(() => {
      const p = window.tarquelStudio;
      return { arrived: p.documentArrived, ...p.drawingLoaded, applied: p.documentApplied, drawn: p.documentDrawn };
    });
    if (SHOT) await page.screenshot({ path: SHOT });
    console.log(`First paint of ${FIRST_PAINT_PATHS.toLocaleString('en')} small paths (ms):`);
    console.log(`  the studio's start to its address (reading the drawing)  ${addressed.toFixed(0).padStart(6)}`);
    console.log(`  the page's load to the painted drawing                   ${t.drawn.toFixed(0).padStart(6)}` +
                `   target under ${PAINT_TARGET}` + (t.drawn < PAINT_TARGET ? ' -- met' : ' -- missed'));
    console.log(`    first push ${t.arrived.toFixed(0)}, drawing asked ${t.started.toFixed(0)}, read ${t.read.toFixed(0)},` +
                ` built ${t.built.toFixed(0)}, applied and laid out ${t.applied.toFixed(0)}, painted ${t.drawn.toFixed(0)}`);

    await compression(browser, await download(url.replace('/?token=', '/api/drawing?token=')));
    await page.close();
    return t.drawn < PAINT_TARGET;
  } finally {
    await stopStudio(studio);
  }
}

// Each filter's release to paint on count paths of anchors curves, all selected; true when
// every median is under target (or target is null).
async function releases(browser, folder, count, anchors, columns, target) {
  const file = path.join(folder, `blobs-${count}.svg`);
  fs.writeFileSync(file, blobs(count, anchors, columns));
  const { studio, url } = await startStudio(file);
  let met = true;
  try {
    const page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
    page.setDefaultTimeout(60000);
    await page.goto(url);
    await page.waitForFunction((n) => window.tarquelStudio.documentDrawn > 0 && window.tarquelStudio.model.order.length === n, count);
    await page.keyboard.press('Control+a');
    await page.waitForFunction((n) => window.tarquelStudio.ui.selectedPaths === n, count);
    const filters = (await page.evaluate(() => window.tarquelStudio.ui.filters)).filter((f) => f.title.endsWith('...'));
    console.log(`Dialog opened to its first preview painted, and release to redrawn document, ${count.toLocaleString('en')} paths of ` +
                `${anchors} curves, all selected, ${REPEATS} of each (ms):`);
    console.log('filter'.padEnd(14) + 'opening'.padStart(9) + 'release'.padStart(9) + 'slowest'.padStart(9) + 'ratio'.padStart(7) +
                '   (medians to push, applying, to frame: of the opening; of the release)');
    const send = (command) => page.evaluate((c) => fetch('/api/command?token=' + new URLSearchParams(location.search).get('token'),
                                                         { method: 'POST', body: JSON.stringify(c) }), command);
    const firstPath = () => page.evaluate(() => JSON.stringify(window.tarquelStudio.segments(window.tarquelStudio.model.order[0])));
    // The dialog opened from the menu, as a person opens it; the time to its first preview
    // painted, or the alert that it answered with.
    const open = async (filter) => {
      const before = await firstPath();
      await page.click('.menu-title:text-is("Filter")');
      await page.hover(`.menu-item:has-text("${filter.category}")`);
      await page.click(`.menu-item:has(span:text-is("${filter.title}"))`);
      await page.waitForFunction((b) => {
        const p = window.tarquelStudio;
        return p.ui.boxes.length > 0 || (p.ui.dialogs.length === 1 && p.documentDrawn > p.filterAsked &&
                                          JSON.stringify(p.segments(p.model.order[0])) !== b);
      }, before).catch(() => { throw new Error(`${filter.title}: no preview came after the dialog opened`); });
      const [alert] = await page.evaluate(() => window.tarquelStudio.ui.boxes);
      if (alert) return { alert };
      return page.evaluate(() => {
        const p = window.tarquelStudio;
        return { ms: p.documentDrawn - p.filterAsked, parts: [p.documentArrived - p.filterAsked, p.documentApplied - p.documentArrived, p.documentDrawn - p.documentApplied] };
      });
    };
    const close = async () => {
      await page.keyboard.press('Escape');
      await page.waitForFunction(() => window.tarquelStudio.ui.dialogs.length === 0);
      await page.waitForTimeout(100);
    };
    for (const filter of filters) {
      const name = filter.title.replace('...', '').padEnd(14);
      const openings = [];
      const openingParts = [];
      let alert = null;
      for (let k = 0; k < REPEATS && !alert; k++) {
        if (k > 0) await close();
        const opened = await open(filter);
        alert = opened.alert;
        if (!alert) {
          openings.push(opened.ms);
          openingParts.push(opened.parts);
        }
      }
      if (alert) {
        // A filter that refuses this selection (its alert at the dialog's first preview).
        await send({ do: 'dismiss', box: alert.id });
        await page.waitForTimeout(1000);
        if ((await page.evaluate(() => window.tarquelStudio.ui.dialogs.length)) > 0) await page.keyboard.press('Escape');
        await page.waitForFunction(() => window.tarquelStudio.ui.dialogs.length === 0 && window.tarquelStudio.ui.boxes.length === 0);
        console.log(name + `   not timed: the filter answered the selection with the alert "${alert.text}"`);
        if (target !== null) met = false;
        continue;
      }
      const slider = page.locator('.window.dialog input[type=range]').first();
      const box = await slider.boundingBox();
      const y = box.y + box.height / 2;
      // To and fro between the value the dialog opened with and one a fifth below it (or a
      // twentieth of the range above, for a value at the bottom of its range); where that gives
      // the same drawing (a roulette larger than the paths allow), two thirds of the way down.
      const opened = await slider.evaluate((e) => [Number(e.min), Number(e.max), Number(e.value)]);
      let other = opened[2] - opened[0] > (opened[1] - opened[0]) / 20 ? opened[2] * 0.8 : opened[2] + (opened[1] - opened[0]) / 20;
      const lower = opened[0] + (opened[2] - opened[0]) / 3;
      const samples = [];
      const parts = [];  // until the push arrived, applying it, until the frame
      for (let k = 0; k <= REPEATS; k++) {
        const [min, max, now] = await slider.evaluate((e) => [Number(e.min), Number(e.max), Number(e.value)]);
        const xOf = (v) => box.x + 8 + ((v - min) / (max - min)) * (box.width - 16);
        const to = k % 2 === 0 ? other : opened[2];
        const before = await page.evaluate(() => [window.tarquelStudio.documentVersion, JSON.stringify(window.tarquelStudio.segments(window.tarquelStudio.model.order[0]))]);
        await page.mouse.move(xOf(now), y);
        await page.mouse.down();
        for (let s = 1; s <= 4; s++) await page.mouse.move(xOf(now + ((to - now) * s) / 4), y);
        await page.mouse.up();
        const redrawn = await page.waitForFunction((v) => window.tarquelStudio.documentVersion > v && window.tarquelStudio.documentDrawn > window.tarquelStudio.released,
                                                   before[0], { timeout: k === 0 && other !== lower ? 5000 : 60000 }).then(() => true, () => false);
        if (!redrawn && k === 0 && other !== lower) {
          other = lower;
          k--;
          continue;
        }
        if (!redrawn) throw new Error(`${filter.title}: no redrawn document came after the release at ${to}`);
        const [released, arrived, applied, drawn, first] = await page.evaluate(() => {
          const p = window.tarquelStudio;
          return [p.released, p.documentArrived, p.documentApplied, p.documentDrawn, JSON.stringify(p.segments(p.model.order[0]))];
        });
        if (k === 0) {
          // The first release checks the run; the rest are timed.
          if (first === before[1]) throw new Error(filter.title + ': the release did not change the document');
          continue;
        }
        samples.push(drawn - released);
        parts.push([arrived - released, applied - arrived, drawn - applied]);
        // Let the host finish the action before the next release.
        await page.waitForTimeout(100);
      }
      await page.keyboard.press('Escape');
      await page.waitForFunction(() => window.tarquelStudio.ui.dialogs.length === 0);
      const m = median(samples);
      const opening = median(openings);
      if (target !== null && m > target) met = false;
      if (opening > OPENING_RATIO * m) met = false;
      const shares = (of) => [0, 1, 2].map((i) => median(of.map((p) => p[i])).toFixed(1)).join(', ');
      console.log(name + opening.toFixed(1).padStart(9) + m.toFixed(1).padStart(9) + Math.max(...samples).toFixed(1).padStart(9) +
                  (opening / m).toFixed(2).padStart(7) + `   (${shares(openingParts)}; ${shares(parts)})`);
    }
    console.log((target !== null ? `target: a median release under ${target} ms, ` : 'target: ') +
                `a median opening within ${OPENING_RATIO} times the release` + (met ? ' -- met' : ' -- missed'));
    await page.close();
  } finally {
    await stopStudio(studio);
  }
  return met;
}

async function main() {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'studio-bench-'));
  const browser = await chromium.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    args: ['--disable-gpu', '--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run'],
  });
  let met = true;
  try {
    if (!DIALOGS_ONLY) met = (await firstPaint(browser, folder)) && met;
    met = (await releases(browser, folder, 300, 50, 20, TARGET)) && met;
    met = (await releases(browser, folder, 10000, 8, 100, null)) && met;
  } finally {
    await browser.close();
    fs.rmSync(folder, { recursive: true, force: true });
  }
  process.exit(met ? 0 : 1);
}

main().catch((error) => { console.error(error); process.exit(1); });
