// The module in Debian's Chromium: loaded by a page and by a Web Worker from a static server,
// each runs a filter and gives the native program's bytes. Run by CTest in the WebAssembly
// build with TARQUEL, MODULE, CHROMIUM and playwright-core on NODE_PATH.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { launchChromium, serveFolder } from './browser_support.mjs';
import { native } from './native.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const folder = path.dirname(process.env.MODULE);
const demo = path.join(here, '../../examples/demo.svg');

let server, base, browser, page;

before(async () => {
  // The module's folder as any static server serves it, and an empty page beside it.
  ({ server, base } = await serveFolder(folder, { 'page.html': '<!doctype html><title>Tarquel</title>' }));
  browser = await launchChromium();
  page = await browser.newPage();
  page.on('pageerror', (error) => console.error('page error:', error));
  await page.goto(base + 'page.html');
});

after(async () => {
  await browser?.close();
  server?.close();
});

const svg = fs.readFileSync(demo, 'utf8');
const expected = native(['run', 'crenellate', demo, '--set', 'distance=16', '--select', 'star']).stdout.toString();

test('a page loads the module and runs a filter with the native bytes', async () => {
  const result = await page.evaluate(async (drawing) => {
    const { loadTarquel } = await import('./index.js');
    const tarquel = await loadTarquel();
    return tarquel.run('crenellate', drawing, { distance: 16 }, { select: ['star'] });
  }, svg);
  assert.equal(result.drawing, expected);
  assert.deepEqual(result.changed, ['star']);
});

test('a Web Worker hosts the module: the same bytes, and the refusals as TarquelErrors', async () => {
  const result = await page.evaluate(async (drawing) => {
    const { startWorker } = await import('./index.js');
    const tarquel = await startWorker();
    const run = await tarquel.run('crenellate', drawing, { distance: 16 }, { select: ['star'] });
    const refused = await tarquel.run('crenellate', drawing, { distance: 2 }).catch((e) => [e.name, e.status, e.message]);
    const dialog = await tarquel.dialog('crenellate', drawing, '', { select: ['star'] });
    tarquel.terminate();
    return { run, refused, caption: dialog.state.caption };
  }, svg);
  assert.equal(result.run.drawing, expected);
  assert.deepEqual(result.refused, ['TarquelError', 2, 'crenellate: distance (crln) takes 5 to 500, not 2']);
  assert.equal(result.caption, 'Crenellate');
});
