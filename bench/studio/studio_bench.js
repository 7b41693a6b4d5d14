// Tarquel Studio in the browser: the time from a slider's release to the redrawn document, for
// each filter dialog with a slider, on a drawing of 300 closed paths of 50 smooth curves, all
// selected (the document of the dialogs' preview benchmark, bench/dialogs_bench.cpp, made here
// with its own seeded random numbers). Each filter's dialog is opened on the selection and its
// first slider dragged to and fro; each release is one sample: from the slider's change event
// to the animation frame after the page has applied the pushed document. Before timing, each
// filter's first release must have changed every path. Prints the median and the slowest
// sample of each filter, in milliseconds, and exits 1 when a median is over the target.
//
//   node bench/studio/studio_bench.js TARQUEL [--repeats N] [--target MS]
//
// with playwright-core on NODE_PATH (the test tree installs it: build/<dir>/tests/studio/node;
// `cmake --build <dir> --target studio_bench` runs it so)
// and Chromium at /usr/bin/chromium or $CHROMIUM.
'use strict';

const { spawn } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { chromium } = require('playwright-core');

const args = process.argv.slice(2);
const option = (name, fallback) => { const i = args.indexOf(name); return i >= 0 ? Number(args[i + 1]) : fallback; };
const TARQUEL = args[0];
const REPEATS = option('--repeats', 9);
const TARGET = option('--target', 50);
if (!TARQUEL || !fs.existsSync(TARQUEL)) {
  console.error('usage: node studio_bench.js TARQUEL [--repeats N] [--target MS]');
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

async function main() {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'studio-bench-'));
  const file = path.join(folder, 'blobs.svg');
  fs.writeFileSync(file, drawing());
  const studio = spawn(TARQUEL, ['studio', file], { stdio: ['ignore', 'pipe', 'inherit'] });
  const url = await new Promise((resolve, reject) => {
    let out = '';
    studio.stdout.on('data', (d) => { out += d; const m = out.match(/http:\/\/127\.0\.0\.1:\d+\/\?token=[0-9a-f]+/); if (m) resolve(m[0]); });
    studio.on('exit', (code) => reject(new Error('the studio ended with ' + code)));
  });
  const browser = await chromium.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    args: ['--disable-gpu', '--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run'],
  });
  let failed = false;
  try {
    const page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
    page.setDefaultTimeout(30000);
    await page.goto(url);
    await page.waitForFunction(() => window.tarquelStudio.documentDrawn > 0 && window.tarquelStudio.model.order.length === 300);
    await page.keyboard.press('Control+a');
    await page.waitForFunction(() => window.tarquelStudio.ui.selectedPaths === 300);
    const filters = (await page.evaluate(() => window.tarquelStudio.ui.filters)).filter((f) => f.title.endsWith('...'));
    console.log(`Release to redrawn document, 300 paths of 50 curves, ${REPEATS} releases each (ms):`);
    console.log('filter'.padEnd(14) + 'median'.padStart(8) + 'slowest'.padStart(9) + ' (median: to push, applying, to frame)');
    for (const filter of filters) {
      await page.evaluate((h) => fetch('/api/command?token=' + new URLSearchParams(location.search).get('token'),
                                       { method: 'POST', body: JSON.stringify({ do: 'filter', handle: h }) }), filter.handle);
      await page.waitForFunction(() => window.tarquelStudio.ui.dialogs.length === 1);
      await page.waitForTimeout(500);
      const slider = page.locator('.window.dialog input[type=range]').first();
      const box = await slider.boundingBox();
      const y = box.y + box.height / 2;
      // To and fro between the value the dialog opened with and one a fifth below it (or a
      // twentieth of the range above, for a value at the bottom of its range).
      const opened = await slider.evaluate((e) => [Number(e.min), Number(e.max), Number(e.value)]);
      const other = opened[2] - opened[0] > (opened[1] - opened[0]) / 20 ? opened[2] * 0.8 : opened[2] + (opened[1] - opened[0]) / 20;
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
        await page.waitForFunction((v) => window.tarquelStudio.documentVersion > v && window.tarquelStudio.documentDrawn > window.tarquelStudio.released, before[0])
          .catch(() => { throw new Error(`${filter.title}: no redrawn document came after the release at ${to}`); });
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
      if (m > TARGET) failed = true;
      const share = (i) => median(parts.map((p) => p[i])).toFixed(1).padStart(9);
      console.log(filter.title.replace('...', '').padEnd(14) + m.toFixed(1).padStart(8) + Math.max(...samples).toFixed(1).padStart(9) +
                  share(0) + share(1) + share(2));
    }
    console.log(`target: a median under ${TARGET} ms` + (failed ? ' -- missed' : ' -- met'));
  } finally {
    await browser.close();
    if (studio.exitCode === null) {
      studio.kill('SIGTERM');
      await new Promise((resolve) => studio.on('exit', resolve));
    }
    fs.rmSync(folder, { recursive: true, force: true });
  }
  process.exit(failed ? 1 : 0);
}

main().catch((error) => { console.error(error); process.exit(1); });
