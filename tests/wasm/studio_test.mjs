// The static studio (site/studio of the WebAssembly build) in Debian's Chromium, served by
// `tarquel studio --static`: a drawing opened through the file picker, each filter run through
// its dialog (Reverse Path from its menu entry), the drawing saved by download and compared
// with what `tarquel run` writes with the values the run recorded; the changes not saved
// offered back on the next visit; a drawing handed over by another page, and one dropped;
// actions played with their dialogs (against `tarquel play --dialog`), anchors selected with
// the Direct tool (against `tarquel inkscape --selected-nodes`), and a packed drawing.
// Run by CTest in the WebAssembly build with TARQUEL, SITE, CHROMIUM, SHOTS and
// playwright-core on NODE_PATH.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { fileURLToPath } from 'node:url';

import { serveFolder } from './browser_support.mjs';
import { native } from './native.mjs';

const { chromium } = createRequire(import.meta.url)('playwright-core');
const here = path.dirname(fileURLToPath(import.meta.url));
const FIXTURE = path.join(here, '../studio/fixture.svg');
const SHOTS = process.env.SHOTS || fs.mkdtempSync(path.join(os.tmpdir(), 'static-studio-shots-'));
// The files the tests write for the native program.
const WORK = fs.mkdtempSync(path.join(os.tmpdir(), 'static-studio-'));

let server, url, browser, page;

before(async () => {
  fs.mkdirSync(SHOTS, { recursive: true });
  server = spawn(process.env.TARQUEL, ['studio', '--static', process.env.SITE], { stdio: ['ignore', 'pipe', 'inherit'] });
  url = await new Promise((resolve, reject) => {
    let out = '';
    server.stdout.on('data', (d) => {
      out += d;
      const found = out.match(/http:\/\/127\.0\.0\.1:\d+\//);
      if (found) resolve(found[0]);
    });
    server.on('exit', (code) => reject(new Error(`tarquel studio --static ended with ${code}`)));
  });
  browser = await chromium.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    args: process.getuid?.() === 0 ? ['--no-sandbox'] : [],
  });
  page = await browser.newPage({ viewport: { width: 1280, height: 800 }, acceptDownloads: true });
  page.setDefaultTimeout(20000);
  page.on('pageerror', (error) => { throw error; });
  await page.goto(url);
  await until(() => window.tarquelStudio.documentDrawn > 0 && window.tarquelStudio.ui.blank);
});

after(async () => {
  await browser?.close();
  server?.kill();
  fs.rmSync(WORK, { recursive: true, force: true });
});

const until = (predicate, arg) => page.waitForFunction(predicate, arg, { timeout: 20000 });
const ui = () => page.evaluate(() => window.tarquelStudio.ui);

async function menu(...labels) {
  await page.click(`.menu-title:text-is("${labels[0]}")`);
  for (const label of labels.slice(1, -1)) await page.hover(`.menu-item:has-text("${label}")`);
  await page.click(`.menu-item:has(span:text-is("${labels[labels.length - 1]}"))`);
}

async function shot(name) {
  await page.waitForTimeout(100);
  await page.screenshot({ path: path.join(SHOTS, name + '.png') });
}

// File > Open with the fixture picked, the drawing shown; changes not saved are let go when
// the page asks.
async function openFixture() {
  const shown = await page.evaluate(() => window.tarquelStudio.model.generation);
  const dirty = (await ui()).dirty;
  const chooser = page.waitForEvent('filechooser');
  await menu('File', 'Open\u2026');
  await (await chooser).setFiles(FIXTURE);
  if (dirty) await page.click('.window.box button:text-is("Open")');
  await until((before) => window.tarquelStudio.model.generation > before && window.tarquelStudio.ui.file === 'fixture.svg' &&
                          !window.tarquelStudio.ui.dirty && !window.tarquelStudio.ui.canUndo, shown);
}

async function selectElement(id) {
  const [path, at] = await page.evaluate((elementId) => {
    const p = window.tarquelStudio;
    const [first] = p.pathsOf(elementId);
    const s = p.segments(first);
    return [first, p.toClient(s[0], s[1])];
  }, id);
  await page.mouse.click(at.x, at.y);
  await until((first) => window.tarquelStudio.ui.selectedPaths === 1 && window.tarquelStudio.model.paths.get(first).selected, path);
}

// File > Save: the download's text.
async function saved() {
  const download = page.waitForEvent('download');
  await menu('File', 'Save');
  const file = await (await download).path();
  await until(() => !window.tarquelStudio.ui.dirty);
  return fs.readFileSync(file, 'utf8');
}

function status(target) {
  const address = new URL(url);
  return new Promise((resolve, reject) => {
    http.get({ host: '127.0.0.1', port: address.port, path: target }, (res) => { res.resume(); resolve(res.statusCode); })
      .on('error', reject);
  });
}

test('tarquel studio --static serves the folder\'s files and nothing outside it', async () => {
  assert.equal(await status('/'), 200);
  assert.equal(await status('/tarquel/tarquel.wasm'), 200);
  assert.equal(await status('/../index.html'), 404);
  assert.equal(await status('/%2e%2e/%2e%2e/etc/passwd'), 404);
  assert.equal(await status('/no-such-file.js'), 404);
});

// Each filter, the element it runs on and what its dialog is given: a value typed in its first
// edit field.
const FILTERS = [
  { title: 'Straighten...', name: 'straighten', select: 'wave', typed: '40' },
  { title: 'Simplify...', name: 'simplify', select: 'dot', typed: '10' },
  { title: 'Smooth...', name: 'smooth', select: 'bump', typed: '20' },
  { title: 'Crenellate...', name: 'crenellate', select: 'bump', typed: '12' },
  { title: 'Roulette...', name: 'roulette', select: 'bump', typed: '30' },
  { title: 'Roughen...', name: 'roughen', select: 'bump', typed: '8' },
  { title: 'Reverse Path', name: 'reverse-path', select: 'wave', typed: null },
];

test('each filter through its dialog saves what tarquel run writes with the values it recorded', async () => {
  await shot('static-studio-blank');
  await menu('Window', 'Actions');
  await page.click('#tq-record');
  await until(() => window.tarquelStudio.ui.recording);
  for (const filter of FILTERS) {
    await openFixture();
    await selectElement(filter.select);
    const recorded = (await ui()).actions.length;
    await menu('Filter', 'Tarquel', filter.title);
    if (filter.typed !== null) {
      await until(() => window.tarquelStudio.ui.dialogs.length === 1);
      const before = await page.evaluate(() => window.tarquelStudio.version);
      await page.fill('.window.dialog input[type=text]:not([disabled]) >> nth=0', filter.typed);
      await page.keyboard.press('Tab');
      // The preview of the value typed is shown before OK.
      await until((v) => window.tarquelStudio.version > v && window.tarquelStudio.documentVersion >= window.tarquelStudio.version, before);
      await shot(`static-studio-${filter.name}-dialog`);
      await page.click('.window.dialog button:text-is("OK")');
    }
    await until((n) => window.tarquelStudio.ui.dialogs.length === 0 && window.tarquelStudio.ui.actions.length === n + 1, recorded);
    const state = await ui();
    assert.deepEqual(state.boxes, [], `${filter.name}: no message`);
    assert.equal(state.dirty, true, `${filter.name} changed the drawing`);
    const [event] = state.actions.slice(-1);
    const text = await saved();
    const sets = event.values.flatMap((v) => ['--set', `${v.key}=${v.value}`]);
    const ran = native(['run', filter.name, FIXTURE, '--select', filter.select, ...sets]);
    assert.equal(ran.status, 0, ran.stderr);
    assert.equal(text, ran.stdout.toString(), `${filter.name} with ${sets.join(' ')}`);
  }
  await shot('static-studio-after');
});

test('an action set recorded plays on another selection, its dialog shown, and saves as tarquel play reads it', async () => {
  await page.click('#tq-actions-clear');
  await until(() => window.tarquelStudio.ui.actions.length === 0 && window.tarquelStudio.ui.recording);
  await openFixture();
  await selectElement('bump');
  await menu('Filter', 'Tarquel', 'Smooth...');
  await until(() => window.tarquelStudio.ui.dialogs.length === 1);
  await page.fill('.window.dialog input[type=text]:not([disabled]) >> nth=0', '15');
  await page.keyboard.press('Tab');
  await page.click('.window.dialog button:text-is("OK")');
  await until(() => window.tarquelStudio.ui.dialogs.length === 0 && window.tarquelStudio.ui.actions.length === 1);
  await page.click('#tq-record');
  await until(() => !window.tarquelStudio.ui.recording);
  const download = page.waitForEvent('download');
  await page.click('#tq-actions-save');
  await page.click('.window.box button:text-is("Save")');
  const actions = await (await download).path();

  await openFixture();
  await selectElement('box');
  await page.click('#tq-play');
  // Recorded with its dialog, the action shows it when played; OK keeps its values.
  await until(() => window.tarquelStudio.ui.dialogs.length === 1);
  await page.keyboard.press('Enter');
  await until(() => window.tarquelStudio.ui.dialogs.length === 0 && window.tarquelStudio.ui.dirty);
  const played = native(['play', actions, FIXTURE, '--select', 'box']);
  assert.equal(played.status, 0, played.stderr);
  assert.equal(await saved(), played.stdout.toString());
});

test('undo takes a run back; changes not saved are offered back on the next visit', async () => {
  await openFixture();
  await selectElement('wave');
  await menu('Filter', 'Tarquel', 'Reverse Path');
  await until(() => window.tarquelStudio.ui.dirty && window.tarquelStudio.ui.canUndo);
  await page.keyboard.press('Control+z');
  await until(() => !window.tarquelStudio.ui.dirty && window.tarquelStudio.ui.canRedo);
  await page.keyboard.press('Control+Shift+z');
  await until(() => window.tarquelStudio.ui.dirty);
  const changed = await page.evaluate(() => window.tarquelStudio.model.drawing.name);
  assert.equal(changed, 'fixture.svg');

  await page.reload();
  await until(() => window.tarquelStudio.ui && window.tarquelStudio.ui.boxes.length === 1);
  assert.equal((await ui()).boxes[0].kind, 'recovery');
  await shot('static-studio-recovery');
  await page.click('.window.box button:text-is("Restore")');
  await until(() => window.tarquelStudio.ui.boxes.length === 0 && window.tarquelStudio.ui.dirty);
  assert.equal((await ui()).file, 'fixture.svg');
  const expected = native(['run', 'reverse-path', FIXTURE, '--select', 'wave']).stdout.toString();
  assert.equal(await saved(), expected, 'the restored drawing is the one left');
});

test('a drawing handed over in sessionStorage ("tarquel-open") is opened, and the key removed', async () => {
  const svg = fs.readFileSync(FIXTURE, 'utf8');
  await page.evaluate((text) => sessionStorage.setItem('tarquel-open', JSON.stringify({ name: 'handed.svg', svg: text })), svg);
  await page.reload();
  await until(() => window.tarquelStudio.ui && window.tarquelStudio.ui.file === 'handed.svg' && window.tarquelStudio.documentDrawn > 0);
  assert.equal(await page.evaluate(() => sessionStorage.getItem('tarquel-open')), null);
  assert.equal(await page.evaluate(() => window.tarquelStudio.model.order.length), 4);
});

test('a drawing dropped on the page is opened', async () => {
  const svg = fs.readFileSync(FIXTURE, 'utf8').replace('id="dot"', 'id="dropped-dot"');
  await page.evaluate((text) => {
    const transfer = new DataTransfer();
    transfer.items.add(new File([text], 'dropped.svg', { type: 'image/svg+xml' }));
    document.querySelector('#tq-work').dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
  }, svg);
  await until(() => window.tarquelStudio.ui.file === 'dropped.svg' && window.tarquelStudio.pathsOf('dropped-dot').length === 1);
});

// The Actions window shown, empty and recording.
async function recordAfresh() {
  if (!(await page.isVisible('#tq-actions-clear'))) await menu('Window', 'Actions');
  if ((await ui()).actions.length) await page.click('#tq-actions-clear');
  if (!(await ui()).recording) await page.click('#tq-record');
  await until(() => window.tarquelStudio.ui.actions.length === 0 && window.tarquelStudio.ui.recording);
}

// The Actions window's action set, saved by download: its file.
async function savedActions() {
  const download = page.waitForEvent('download');
  await page.click('#tq-actions-save');
  await page.click('.window.box button:text-is("Save")');
  return (await download).path();
}

test('an action recorded with its dialog shows it when played: OK runs it with the dialog\'s values, Cancel with its recorded ones', async () => {
  await recordAfresh();
  await openFixture();
  await selectElement('wave');
  await menu('Filter', 'Tarquel', 'Straighten...');
  await until(() => window.tarquelStudio.ui.dialogs.length === 1);
  await page.fill('.window.dialog input[type=text]:not([disabled]) >> nth=0', '40');
  await page.keyboard.press('Tab');
  await page.click('.window.dialog button:text-is("OK")');
  await menu('Filter', 'Tarquel', 'Smooth...');
  await until(() => window.tarquelStudio.ui.dialogs.length === 1);
  await page.click('.window.dialog button:text-is("OK")');
  await until(() => window.tarquelStudio.ui.dialogs.length === 0 && window.tarquelStudio.ui.actions.length === 2);
  await page.click('#tq-record');
  // Recorded through their dialogs, both show them; the second is to play without.
  await page.uncheck('#tq-actions-list .show-dialog >> nth=1');
  await until(() => window.tarquelStudio.ui.actions[0].dialog === 3 && window.tarquelStudio.ui.actions[1].dialog === 0);
  const actions = await savedActions();
  const script = path.join(WORK, 'answers.txt');

  // OK with a value of its own: the next action plays after it.
  await openFixture();
  await selectElement('wave');
  await page.click('#tq-play');
  await until(() => window.tarquelStudio.ui.dialogs.length === 1);
  const edit = (await ui()).dialogs[0].items.find((i) => i.kind === 'edit field' && i.enabled);
  assert.equal(edit.value, 40, 'the dialog opens with the action\'s values');
  await page.fill('.window.dialog input[type=text]:not([disabled]) >> nth=0', '25');
  await page.keyboard.press('Tab');
  await until((id) => window.tarquelStudio.ui.dialogs[0].items.find((i) => i.id === id).value === 25 &&
                      window.tarquelStudio.documentVersion >= window.tarquelStudio.version, edit.id);
  await shot('static-studio-played-dialog');
  await page.click('.window.dialog button:text-is("OK")');
  await until(() => window.tarquelStudio.ui.dialogs.length === 0 && window.tarquelStudio.ui.dirty);
  assert.deepEqual((await ui()).boxes, []);
  fs.writeFileSync(script, `type ${edit.id} 25\nok\n`);
  let played = native(['play', actions, FIXTURE, '--select', 'wave', '--dialog', script]);
  assert.equal(played.status, 0, played.stderr);
  assert.equal(await saved(), played.stdout.toString(), 'played with the dialog\'s value');

  // Cancel: the plug-in runs it with its recorded values, and the set ends there.
  await openFixture();
  await selectElement('wave');
  await page.click('#tq-play');
  await until(() => window.tarquelStudio.ui.dialogs.length === 1);
  await page.keyboard.press('Escape');
  await until(() => window.tarquelStudio.ui.dialogs.length === 0 && window.tarquelStudio.ui.boxes.length === 1);
  const [notice] = (await ui()).boxes;
  assert.match(notice.text, /^Action 1 \(.*\): Cancel in its dialog; the plug-in ran it all the same, with its recorded values, .*, and the actions after it were not played\.$/);
  await shot('static-studio-played-cancel');
  await page.click('.window.box button:text-is("OK")');
  await until(() => window.tarquelStudio.ui.boxes.length === 0);
  fs.writeFileSync(script, 'cancel\n');
  played = native(['play', actions, FIXTURE, '--select', 'wave', '--dialog', script]);
  assert.equal(played.status, 0, played.stderr);
  assert.equal(await saved(), played.stdout.toString(), 'the first action with its recorded values, the second not played');
});

test('the Direct tool selects anchors, and a filter on them writes what tarquel inkscape writes for those nodes', async () => {
  await recordAfresh();
  await openFixture();
  const [wave] = await page.evaluate(() => window.tarquelStudio.pathsOf('wave'));
  await page.click('#tq-tool-direct');
  const at = (index) => page.evaluate(([id, i]) => {
    const p = window.tarquelStudio;
    const s = p.segments(id);
    return p.toClient(s[i * 6], s[i * 6 + 1]);
  }, [wave, index]);
  const first = await at(1);
  await page.mouse.click(first.x, first.y);
  const second = await at(2);
  await page.keyboard.down('Shift');
  await page.mouse.click(second.x, second.y);
  await page.keyboard.up('Shift');
  await until((id) => String(window.tarquelStudio.model.paths.get(id).states) === '0,1,1,0' && window.tarquelStudio.ui.selectedPaths === 1, wave);
  await shot('static-studio-anchors');
  await menu('Filter', 'Tarquel', 'Straighten...');
  await until(() => window.tarquelStudio.ui.dialogs.length === 1);
  await page.fill('.window.dialog input[type=text]:not([disabled]) >> nth=0', '60');
  await page.keyboard.press('Tab');
  await page.click('.window.dialog button:text-is("OK")');
  await until(() => window.tarquelStudio.ui.dialogs.length === 0 && window.tarquelStudio.ui.dirty);
  assert.deepEqual((await ui()).boxes, []);
  const [event] = (await ui()).actions.slice(-1);
  const values = event.values.map((v) => `--${v.key}=${v.value}`);
  const ran = native(['inkscape', '--filter=straighten', '--id=wave', '--selected-nodes=wave:0:1', '--selected-nodes=wave:0:2',
                      ...values, FIXTURE]);
  assert.equal(ran.status, 0, ran.stderr);
  const text = await saved();
  assert.equal(text, ran.stdout.toString(), `straighten ${values.join(' ')} on two anchors of the wave`);
  assert.notEqual(text, native(['run', 'straighten', FIXTURE, '--select', 'wave', ...event.values.flatMap((v) => ['--set', `${v.key}=${v.value}`])]).stdout.toString(),
                  'not the run on the whole wave');
  await page.click('#tq-tool-select');
});

test('a shape without an id, selected alone, is the one a filter changes', async () => {
  // The fixture with the wave's id taken away: the run must be tarquel run's on the wave.
  const unnamed = path.join(WORK, 'unnamed.svg');
  fs.writeFileSync(unnamed, fs.readFileSync(FIXTURE, 'utf8').replace('<path id="wave" ', '<path '));
  const shown = await page.evaluate(() => window.tarquelStudio.model.generation);
  const dirty = (await ui()).dirty;
  const chooser = page.waitForEvent('filechooser');
  await menu('File', 'Open\u2026');
  await (await chooser).setFiles(unnamed);
  if (dirty) await page.click('.window.box button:text-is("Open")');
  await until((before) => window.tarquelStudio.model.generation > before && window.tarquelStudio.ui.file === 'unnamed.svg', shown);
  const [wave, at] = await page.evaluate(() => {
    const p = window.tarquelStudio;
    const first = p.model.order[0];
    const s = p.segments(first);
    return [first, p.toClient(s[0], s[1])];
  });
  await page.mouse.click(at.x, at.y);
  await until((first) => window.tarquelStudio.ui.selectedPaths === 1 && window.tarquelStudio.model.paths.get(first).selected, wave);
  await menu('Filter', 'Tarquel', 'Straighten...');
  await until(() => window.tarquelStudio.ui.dialogs.length === 1);
  await page.click('.window.dialog button:text-is("OK")');
  await until(() => window.tarquelStudio.ui.dialogs.length === 0 && window.tarquelStudio.ui.dirty);
  assert.deepEqual((await ui()).boxes, [], 'no message');
  const [event] = (await ui()).actions.slice(-1);
  const ran = native(['run', 'straighten', FIXTURE, '--select', 'wave', ...event.values.flatMap((v) => ['--set', `${v.key}=${v.value}`])]);
  assert.equal(ran.status, 0, ran.stderr);
  assert.equal(await saved(), ran.stdout.toString().replace('<path id="wave" ', '<path '));
});

test('a packed drawing (.svgz) opens, and saves packed as tarquel run writes it, kept packed between visits', async () => {
  const packedFixture = path.join(WORK, 'fixture.svgz');
  fs.writeFileSync(packedFixture, zlib.gzipSync(fs.readFileSync(FIXTURE)));
  const chooser = page.waitForEvent('filechooser');
  await menu('File', 'Open\u2026');
  await (await chooser).setFiles(packedFixture);
  if (await page.isVisible('.window.box button:text-is("Open")')) await page.click('.window.box button:text-is("Open")');
  await until(() => window.tarquelStudio.ui.file === 'fixture.svgz' && window.tarquelStudio.pathsOf('wave').length === 1 &&
                    !window.tarquelStudio.ui.dirty);
  await selectElement('wave');
  await menu('Filter', 'Tarquel', 'Reverse Path');
  await until(() => window.tarquelStudio.ui.dirty);
  await shot('static-studio-svgz');
  const expected = native(['run', 'reverse-path', packedFixture, '--select', 'wave']);
  assert.equal(expected.status, 0, expected.stderr);
  await page.reload();
  await until(() => window.tarquelStudio.ui && window.tarquelStudio.ui.boxes.length === 1);
  await page.click('.window.box button:text-is("Restore")');
  await until(() => window.tarquelStudio.ui.boxes.length === 0 && window.tarquelStudio.ui.dirty);
  const download = page.waitForEvent('download');
  await menu('File', 'Save');
  const file = await download;
  assert.equal(file.suggestedFilename(), 'fixture.svgz');
  const bytes = fs.readFileSync(await file.path());
  assert.deepEqual(bytes, expected.stdout, 'the packed bytes tarquel run writes');
});

test('a studio whose worker cannot load says so in its bar', async () => {
  const broken = path.join(WORK, 'broken-site');
  fs.cpSync(process.env.SITE, broken, { recursive: true });
  fs.rmSync(path.join(broken, 'studio_host.js'));
  const { server: served, base } = await serveFolder(broken);
  const other = await browser.newPage();
  try {
    await other.goto(base + 'index.html');
    await other.waitForFunction(() => !document.getElementById('tq-lost').hidden, null, { timeout: 20000 });
    assert.match(await other.textContent('#tq-lost'), /^Tarquel Studio cannot start: the studio’s worker could not start\.$/);
  } finally {
    await other.close();
    served.close();
  }
});
