// How soon the showcase is interactive in Chromium: from the start of the navigation to the
// first card's result painted (the page's mark "tarquel-first-result", set in the task after
// the frame that drew it), each time in a fresh browser context (an empty cache), the site
// folder served by a static server on this machine. Prints each time's median and the
// slowest, and exits 1 when the median is over the target.
//
//   NODE_PATH=.../node_modules node bench/wasm/showcase_bench.mjs SITE [--repeats N] [--target MS]
//
// SITE is the wasm build's site folder (build/wasm/site); playwright-core comes from NODE_PATH
// (the wasm build's tests install it in tests/wasm/node/node_modules), Chromium from CHROMIUM
// (/usr/bin/chromium by default).
import fs from 'node:fs';
import path from 'node:path';

import { launchChromium, serveFolder } from '../../tests/wasm/browser_support.mjs';

const args = process.argv.slice(2);
const option = (name, fallback) => { const i = args.indexOf(name); return i >= 0 ? Number(args[i + 1]) : fallback; };
const site = args[0] && path.resolve(args[0]);
const REPEATS = option('--repeats', 11);
const TARGET = option('--target', 1000);
if (!site || !fs.existsSync(path.join(site, 'index.html'))) {
  console.error('usage: node showcase_bench.mjs SITE [--repeats N] [--target MS]  (SITE holds index.html)');
  process.exit(2);
}

const { server, base } = await serveFolder(site);
const url = base + 'index.html';
const browser = await launchChromium();

const times = [];
try {
  for (let i = 0; i < REPEATS; i++) {
    const context = await browser.newContext({ viewport: { width: 1400, height: 900 } });
    const page = await context.newPage();
    await page.goto(url);
    await page.waitForFunction(() => performance.getEntriesByName('tarquel-first-result').length > 0, null, { timeout: 20000 });
    times.push(await page.evaluate(() => performance.getEntriesByName('tarquel-first-result')[0].startTime));
    await context.close();
  }
} finally {
  await browser.close();
  server.close();
}
times.sort((a, b) => a - b);
const median = times[Math.floor(times.length / 2)];
console.log(`showcase: navigation start to the first card's result painted, ${REPEATS} fresh contexts`);
console.log(`  median ${median.toFixed(0)} ms, fastest ${times[0].toFixed(0)} ms, slowest ${times[times.length - 1].toFixed(0)} ms` +
            (median > TARGET ? `  (over the target of ${TARGET} ms)` : ''));
process.exit(median > TARGET ? 1 : 0);
