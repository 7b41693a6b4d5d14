// The module in Debian's Chromium: loaded by a page and by a Web Worker from a static server,
// each runs a filter and gives the native program's bytes. Run by CTest in the WebAssembly
// build with TARQUEL, MODULE, CHROMIUM and playwright-core on NODE_PATH.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import http from 'node:http';
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { native } from './native.mjs';

const { chromium } = createRequire(import.meta.url)('playwright-core');
const here = path.dirname(fileURLToPath(import.meta.url));
const folder = path.dirname(process.env.MODULE);
const demo = path.join(here, '../../examples/demo.svg');
const types = { '.js': 'text/javascript', '.wasm': 'application/wasm', '.html': 'text/html' };

let server, base, browser, page;

before(async () => {
  // The module's folder as any static server serves it, and an empty page beside it.
  server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://x').pathname).slice(1);
    if (name === 'page.html') {
      response.writeHead(200, { 'content-type': 'text/html' }).end('<!doctype html><title>Tarquel</title>');
      return;
    }
    const file = path.join(folder, path.basename(name));
    if (!fs.existsSync(file)) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { 'content-type': types[path.extname(file)] ?? 'application/octet-stream' });
    fs.createReadStream(file).pipe(response);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  base = `http://127.0.0.1:${server.address().port}/`;
  browser = await chromium.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    args: process.getuid?.() === 0 ? ['--no-sandbox'] : [],
  });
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
