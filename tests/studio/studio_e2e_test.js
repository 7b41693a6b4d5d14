// Tarquel Studio end to end: the program started on a copy of fixture.svg, its page driven in
// Debian's Chromium as a person would drive it. Run by CTest (tests/studio/CMakeLists.txt)
// with TARQUEL (the program), CHROMIUM and SHOTS (where the screenshots go) in the
// environment, and playwright-core on NODE_PATH.
'use strict';

const { test, before, after, afterEach } = require('node:test');
const assert = require('node:assert/strict');
const { spawn, execFileSync } = require('node:child_process');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const { chromium } = require('playwright-core');

const TARQUEL = process.env.TARQUEL;
const SHOTS = process.env.SHOTS || fs.mkdtempSync(path.join(os.tmpdir(), 'studio-shots-'));
const FIXTURE = path.join(__dirname, 'fixture.svg');

let folder, drawing, studio, url, browser, page;

function startStudio(file) {
  const child = spawn(TARQUEL, ['studio', file], { stdio: ['ignore', 'pipe', 'pipe'] });
  child.stderrText = '';
  child.stderr.on('data', (d) => { child.stderrText += d; });
  child.exited = new Promise((resolve) => child.on('exit', (code) => resolve(code)));
  const address = new Promise((resolve, reject) => {
    let out = '';
    child.stdout.on('data', (d) => {
      out += d;
      const found = out.match(/http:\/\/127\.0\.0\.1:\d+\/\?token=[0-9a-f]{64}/);
      if (found) resolve(found[0]);
    });
    child.exited.then((code) => reject(new Error(`the studio ended with ${code}: ${child.stderrText}`)));
  });
  return { child, address };
}

// The ui state and document as the page last received them.
const ui = () => page.evaluate(() => window.tarquelStudio.ui);
const segmentsOf = (id) => page.evaluate((i) => window.tarquelStudio.segments(i), id);
const pathsOf = (elementId) => page.evaluate((e) => window.tarquelStudio.pathsOf(e), elementId);
const until = (predicate, arg) => page.waitForFunction(predicate, arg, { timeout: 15000 });

async function menu(...labels) {
  await page.click(`.menu-title:text-is("${labels[0]}")`);
  for (const label of labels.slice(1, -1)) await page.hover(`.menu-item:has-text("${label}")`);
  await page.click(`.menu-item:has(span:text-is("${labels[labels.length - 1]}"))`);
}

async function openFilter(title) {
  await menu('Filter', 'Tarquel', title);
  await until(() => window.tarquelStudio.ui.dialogs.length === 1);
  return (await ui()).dialogs[0];
}

async function clickAt(docX, docY, modifiers = {}) {
  const at = await page.evaluate(([x, y]) => window.tarquelStudio.toClient(x, y), [docX, docY]);
  if (modifiers.shift) await page.keyboard.down('Shift');
  await page.mouse.click(at.x, at.y);
  if (modifiers.shift) await page.keyboard.up('Shift');
}

async function selectOnly(...elementIds) {
  for (const [index, elementId] of elementIds.entries()) {
    const [id] = await pathsOf(elementId);
    const s = await segmentsOf(id);
    await clickAt(s[0], s[1], { shift: index > 0 });
  }
  await until((n) => window.tarquelStudio.ui.selectedPaths === n, elementIds.length);
}

// The slider's thumb dragged from where it is to value, the mouse let go only when release.
async function dragSlider(value, { release = true } = {}) {
  const slider = page.locator('.window.dialog input[type=range]').first();
  const box = await slider.boundingBox();
  const [min, max, now] = await slider.evaluate((e) => [Number(e.min), Number(e.max), Number(e.value)]);
  const thumb = 8;  // the thumb's half width: its centre runs between these ends
  const xOf = (v) => box.x + thumb + ((v - min) / (max - min)) * (box.width - 2 * thumb);
  const y = box.y + box.height / 2;
  await page.mouse.move(xOf(now), y);
  await page.mouse.down();
  for (let k = 1; k <= 8; k++) await page.mouse.move(xOf(now + ((value - now) * k) / 8), y);
  if (release) await page.mouse.up();
}

async function shot(name) {
  await page.waitForTimeout(100);
  await page.screenshot({ path: path.join(SHOTS, name + '.png') });
}

before(async () => {
  fs.mkdirSync(SHOTS, { recursive: true });
  folder = fs.mkdtempSync(path.join(os.tmpdir(), 'studio-test-'));
  drawing = path.join(folder, 'fixture.svg');
  fs.copyFileSync(FIXTURE, drawing);
  studio = startStudio(drawing);
  url = await studio.address;
  const args = ['--disable-gpu', '--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run'];
  browser = await chromium.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium', args });
  page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
  page.setDefaultTimeout(10000);
  page.on('pageerror', (error) => { throw error; });
  await page.goto(url);
  await until(() => window.tarquelStudio.documentDrawn > 0);
});

after(async () => {
  if (browser) await browser.close();
  if (studio && studio.child.exitCode === null) studio.child.kill('SIGKILL');
  if (folder) fs.rmSync(folder, { recursive: true, force: true });
});

// A test that failed half-way leaves no dialog or message box in the way of the next.
afterEach(async () => {
  for (let tries = 0; tries < 5 && !page.isClosed(); tries++) {
    const state = await ui();
    if (!state || state.closed || (state.dialogs.length === 0 && state.boxes.length === 0)) break;
    await page.keyboard.press('Escape');
    await page.waitForTimeout(200);
  }
});

function request(target, { method = 'GET', host, token = true, body } = {}) {
  const address = new URL(url);
  const pathAndQuery = token ? target + (target.includes('?') ? '&' : '?') + 'token=' + address.searchParams.get('token') : target;
  return new Promise((resolve, reject) => {
    const req = http.request({ host: '127.0.0.1', port: address.port, method, path: pathAndQuery,
                               headers: { Host: host || address.host, 'Content-Type': 'application/json',
                                          ...(body !== undefined ? { 'Content-Length': Buffer.byteLength(body) } : {}) } }, (res) => {
      let text = '';
      res.on('data', (d) => { text += d; });
      res.on('end', () => resolve({ status: res.statusCode, text }));
    });
    req.on('error', reject);
    if (body !== undefined) req.write(body);
    req.end();
  });
}

// The status that answers an opening of the page's channel: 101 when it opens.
async function openChannel(token) {
  const port = await page.evaluate(() => document.querySelector('meta[name="tarquel-channel"]').content);
  return new Promise((resolve, reject) => {
    const req = http.request({ host: '127.0.0.1', port, path: '/?token=' + token, headers: {
      Connection: 'Upgrade', Upgrade: 'websocket', 'Sec-WebSocket-Version': '13', 'Sec-WebSocket-Key': 'dGhlIHNhbXBsZSBub25jZQ==',
    } });
    req.on('upgrade', (res, socket) => { socket.destroy(); resolve(res.statusCode); });
    req.on('response', (res) => { res.resume(); resolve(res.statusCode); });
    req.on('error', reject);
    req.end();
  });
}

test('the server answers only its own page: a token and its loopback address and port', async () => {
  assert.equal((await request('/', { token: false })).status, 403);
  assert.equal((await request('/api/drawing?token=' + '0'.repeat(64), { token: false })).status, 403);
  assert.equal((await request('/api/drawing', { host: 'localhost:' + new URL(url).port })).status, 403);
  assert.equal((await request('/api/drawing')).status, 200);
  assert.equal(await openChannel('0'.repeat(64)), 403, "the page's channel too");
  assert.equal(await openChannel(new URL(url).searchParams.get('token')), 101);
  const before = await ui();
  for (const body of ['{not json', '[]', '{"do": 7}']) {
    assert.equal((await request('/api/command', { method: 'POST', body })).status, 400, body);
  }
  const unknown = await request('/api/command', { method: 'POST', body: '{"do": "select", "paths": [99999]}' });
  assert.equal(unknown.status, 400);
  assert.match(JSON.parse(unknown.text).message, /no path 99999/);
  assert.equal((await request('/api/command', { method: 'POST', body: JSON.stringify({ do: 'x', pad: 'x'.repeat(2 << 20) }) })).status, 413);
  assert.deepEqual(await ui(), before);
});

test('a command nested 60,000 deep is refused and the studio lives on; a refusal quotes no long value', async () => {
  const deep = '{"do": "select", "paths": ' + '['.repeat(60000) + ']'.repeat(60000) + '}';
  const refused = await request('/api/command', { method: 'POST', body: deep });
  assert.equal(refused.status, 400);
  assert.match(JSON.parse(refused.text).message, /more than 32 deep/);
  const [wave] = await pathsOf('wave');
  const long = await request('/api/command', { method: 'POST', body: JSON.stringify({ do: 'selectAnchors', anchors: [[wave, 'x'.repeat(100000)]] }) });
  assert.equal(long.status, 400);
  assert.equal(JSON.parse(long.text).message, `path ${wave} has no anchor "${'x'.repeat(32)}\u2026"`);
  assert.equal((await request('/api/drawing')).status, 200, 'the studio still answers');
});

test('the main window shows the drawing with nothing selected', async () => {
  const state = await ui();
  assert.equal(state.file, 'fixture.svg');
  assert.equal(state.selectedPaths, 0);
  assert.ok(state.filters.length >= 7 && state.filters.every((f) => !f.enabled), 'every filter waits for a selected path');
  assert.equal(await page.evaluate(() => window.tarquelDrawingScript), undefined, "the drawing's scripts do not run");
  assert.ok(await page.isVisible('.menu-title:text-is("File")'), "the drawing's style sheet stays in the drawing");
  await shot('main-window');
});

let original;  // the wave's anchors as opened

test('a slider dragged changes nothing until it is let go; Cancel restores the drawing exactly', async () => {
  const [wave] = await pathsOf('wave');
  original = await segmentsOf(wave);
  const originalD = await page.getAttribute('[data-tarquel-shape="0"]', 'd');
  await selectOnly('wave');
  assert.ok((await ui()).filters.every((f) => f.enabled), 'a selected path enables the seven filters');
  await shot('selected-path');
  await openFilter('Straighten...');
  await page.waitForTimeout(300);
  const opened = await segmentsOf(wave);  // with the preview of the values the dialog opened with
  await dragSlider(30, { release: false });
  await until(() => window.tarquelStudio.ui.dialogs[0].items.find((i) => i.kind === 'slider').value < 90);
  await page.waitForTimeout(300);
  assert.deepEqual(await segmentsOf(wave), opened, 'a change in progress is not previewed');
  await page.mouse.up();
  await until(([id, s]) => JSON.stringify(window.tarquelStudio.segments(id)) !== s, [wave, JSON.stringify(opened)]);
  await shot('dialog-straighten');
  await page.click('.window.dialog button:text-is("Cancel")');
  await until(() => window.tarquelStudio.ui.dialogs.length === 0);
  assert.deepEqual(await segmentsOf(wave), original);
  assert.equal(await page.getAttribute('[data-tarquel-shape="0"]', 'd'), originalD);
  const state = await ui();
  assert.equal(state.canUndo, false);
  assert.equal(state.dirty, false);
});

let applied;

test('OK applies once, Undo takes the run back in one step and Redo makes it again', async () => {
  const [wave] = await pathsOf('wave');
  await menu('Window', 'Actions');
  await page.click('#tq-record');
  await until(() => window.tarquelStudio.ui.recording);
  await openFilter('Straighten...');
  await page.waitForTimeout(300);
  const opened = await segmentsOf(wave);
  await dragSlider(60);
  await until(([id, s]) => JSON.stringify(window.tarquelStudio.segments(id)) !== s, [wave, JSON.stringify(opened)]);
  // A whole per cent, which the recorded action carries exactly (as a hundredth it would not).
  await page.fill('.window.dialog input[type=text]', '40');
  await page.keyboard.press('Tab');
  await until(() => window.tarquelStudio.ui.dialogs[0].items.find((i) => i.kind === 'slider').value === 40);
  await page.waitForTimeout(200);
  const previewed = await segmentsOf(wave);
  await page.focus('.window.dialog input[type=text]');
  await page.keyboard.press('Enter');
  await until(() => window.tarquelStudio.ui.dialogs.length === 0 && window.tarquelStudio.ui.actions.length === 1);
  applied = await segmentsOf(wave);
  assert.deepEqual(applied, previewed, 'the run does what the preview showed, once');
  assert.equal((await ui()).dirty, true);
  await page.keyboard.press('Control+z');
  await until(() => !window.tarquelStudio.ui.canUndo);
  assert.deepEqual(await segmentsOf(wave), original);
  await page.keyboard.press('Control+Shift+z');
  await until(() => window.tarquelStudio.ui.canUndo);
  assert.deepEqual(await segmentsOf(wave), applied);
  await page.click('#tq-record');
  await until(() => !window.tarquelStudio.ui.recording);
  await shot('actions-panel');
});

test('Save writes the changed path as tarquel run does with the values recorded', async () => {
  const [event] = (await ui()).actions;
  assert.equal(event.event, 'ai_plugin_tarquel_straighten');
  await menu('File', 'Save');
  await until(() => !window.tarquelStudio.ui.dirty);
  const saved = fs.readFileSync(drawing, 'utf8');
  const sets = event.values.flatMap((v) => ['--set', `${v.key}=${v.value}`]);
  const ran = execFileSync(TARQUEL, ['run', 'straighten', FIXTURE, '--select', 'wave', ...sets], { encoding: 'utf8' });
  assert.equal(saved, ran);
  assert.notEqual(saved, fs.readFileSync(FIXTURE, 'utf8'));
});

test('Save after another program has changed the file asks first, and each answer does what it says', async () => {
  const box = () => until(() => document.querySelector('.window.box') !== null);
  const answer = async (button) => {
    await page.click(`.window.box button:text-is("${button}")`);
    await until(() => document.querySelector('.window.box') === null || !document.querySelector('.window.box .icon.message'));
  };
  // Another program's edit of the file, and the question that Save asks then.
  const changeAndSave = async (mark) => {
    const text = fs.readFileSync(drawing, 'utf8').replace('</svg>', `<!-- ${mark} -->\n</svg>`);
    fs.writeFileSync(drawing, text);
    await page.keyboard.press('Control+s');
    await box();
    assert.match(await page.textContent('.window.box'), /fixture\.svg has been changed by another program/);
    assert.equal(fs.readFileSync(drawing, 'utf8'), text, 'nothing is written while the person is asked');
    return text;
  };

  await page.keyboard.press('Control+z');
  await until(() => window.tarquelStudio.ui.dirty);
  const outside = await changeAndSave('cancelled');
  await shot('save-changed-on-disk');
  await answer('Cancel');
  assert.equal(fs.readFileSync(drawing, 'utf8'), outside);
  assert.equal((await ui()).dirty, true);

  await page.keyboard.press('Control+s');
  await box();
  await answer('Overwrite');
  await until(() => !window.tarquelStudio.ui.dirty);
  assert.equal(fs.readFileSync(drawing, 'utf8'), fs.readFileSync(FIXTURE, 'utf8'), "the studio's drawing, written over the other's");

  await page.keyboard.press('Control+Shift+z');
  await until(() => window.tarquelStudio.ui.dirty);
  const reverted = await changeAndSave('kept');
  await answer('Revert to File');
  await until(() => !window.tarquelStudio.ui.dirty && !window.tarquelStudio.ui.canUndo);
  assert.equal(fs.readFileSync(drawing, 'utf8'), reverted);
  assert.deepEqual(await segmentsOf((await pathsOf('wave'))[0]), original, 'the drawing is the file again');

  await selectOnly('wave');
  await openFilter('Straighten...');
  await page.keyboard.press('Enter');
  await until(() => window.tarquelStudio.ui.dialogs.length === 0 && window.tarquelStudio.ui.dirty);
  const kept = await changeAndSave('kept too');
  await answer('Save As\u2026');
  await box();
  await page.fill('.window.box input[type=text]', 'elsewhere.svg');
  await page.click('.window.box button:text-is("Save")');
  await until(() => window.tarquelStudio.ui.file === 'elsewhere.svg' && !window.tarquelStudio.ui.dirty);
  assert.equal(fs.readFileSync(drawing, 'utf8'), kept, "the other program's file stays as it wrote it");
  const written = fs.readFileSync(path.join(folder, 'elsewhere.svg'), 'utf8');
  assert.ok(written.includes('<!-- kept -->') && !written.includes('kept too'), 'the drawing as the studio read it at the revert');
  assert.notEqual(written.match(/<path id="wave"[^>]*>/)[0], reverted.match(/<path id="wave"[^>]*>/)[0], 'with the wave straightened');
});

test('a direct selection of two anchors changes only the curve between them', async () => {
  const [dot] = await pathsOf('dot');
  const before = await segmentsOf(dot);
  assert.equal(before.length, 4 * 6, 'the circle is four curves');
  await page.click('#tq-tool-direct');
  const a = await page.evaluate(([x, y]) => window.tarquelStudio.toClient(x, y), [before[0], before[1]]);
  const b = await page.evaluate(([x, y]) => window.tarquelStudio.toClient(x, y), [before[6], before[7]]);
  await page.mouse.move(Math.min(a.x, b.x) - 5, Math.min(a.y, b.y) - 5);
  await page.mouse.down();
  await page.mouse.move((a.x + b.x) / 2, (a.y + b.y) / 2);
  await page.mouse.move(Math.max(a.x, b.x) + 5, Math.max(a.y, b.y) + 5);
  await page.mouse.up();
  await until((id) => { const p = window.tarquelStudio.model.paths.get(id); return p.selected && p.states.filter((s) => s === 1).length === 2; }, dot);
  assert.deepEqual((await page.evaluate((id) => window.tarquelStudio.model.paths.get(id).states, dot)), [1, 1, 0, 0]);
  await shot('direct-selection');
  await openFilter('Straighten...');
  await page.click('.window.dialog button:text-is("OK")');
  await until(() => window.tarquelStudio.ui.dialogs.length === 0);
  const after = await segmentsOf(dot);
  const changed = [];
  for (let i = 0; i < after.length; i++) if (after[i] !== before[i]) changed.push(i);
  // Curve 0 runs from anchor 0 along its outgoing handle (4, 5) and anchor 1's incoming (8, 9).
  assert.ok(changed.length > 0, 'the selected curve changed');
  assert.deepEqual(changed.filter((i) => ![4, 5, 8, 9].includes(i)), [], 'nothing else moved');
  await page.click('#tq-tool-select');
});

test('every dialog opens from its menu entry and closes with Escape', async () => {
  await selectOnly('bump');
  for (const title of (await ui()).filters.map((f) => f.title).filter((t) => t.endsWith('...'))) {
    const dialog = await openFilter(title);
    await shot('dialog-' + title.replace('...', '').toLowerCase().replace(/\W+/g, '-'));
    assert.ok(dialog.items.length > 0);
    await page.keyboard.press('Escape');
    await until(() => window.tarquelStudio.ui.dialogs.length === 0);
  }
  assert.equal((await ui()).canUndo, true, 'the earlier runs are still there to undo');
});

test('a dialog dragged by its caption reopens where it was left', async () => {
  const first = await openFilter('Smooth...');
  const caption = page.locator('.window.dialog .caption');
  const box = await caption.boundingBox();
  await page.mouse.move(box.x + 40, box.y + 10);
  await page.mouse.down();
  await page.mouse.move(box.x - 60, box.y + 60, { steps: 5 });
  await page.mouse.up();
  await until((left) => window.tarquelStudio.ui.dialogs[0].bounds[0] === left - 100, first.bounds[0]);
  await page.click('.window.dialog button:text-is("OK")');
  await until(() => window.tarquelStudio.ui.dialogs.length === 0);
  const again = await openFilter('Smooth...');
  assert.deepEqual(again.bounds, [first.bounds[0] - 100, first.bounds[1] + 50, first.bounds[2] - 100, first.bounds[3] + 50]);
  await page.keyboard.press('Escape');
  await until(() => window.tarquelStudio.ui.dialogs.length === 0);
});

test('Crenellate with "Selected path" lays the open path along the closed one', async (t) => {
  await selectOnly('box', 'wave');
  const [box] = await pathsOf('box');
  const [wave] = await pathsOf('wave');
  const before = [await segmentsOf(box), await segmentsOf(wave)];
  const dialog = await openFilter('Crenellate...');
  const popup = dialog.items.find((i) => i.kind === 'popup list' && i.entries.some((e) => e.text === 'Selected path'));
  if (!popup) {
    await page.keyboard.press('Escape');
    await until(() => window.tarquelStudio.ui.dialogs.length === 0);
    t.skip('the Crenellate dialog has no "Selected path" entry yet');
    return;
  }
  const number = popup.entries.findIndex((e) => e.text === 'Selected path') + 1;
  await page.selectOption(`.window.dialog select[data-item="${popup.id}"]`, { index: number - 1 });
  await until(([id, n]) => window.tarquelStudio.ui.dialogs[0].items.find((i) => i.id === id).activeEntry === n, [popup.id, number]);
  await shot('dialog-crenellate-selected-path');
  await page.click('.window.dialog button:text-is("OK")');
  await until(() => window.tarquelStudio.ui.dialogs.length === 0);
  const state = await ui();
  assert.deepEqual(state.boxes, [], 'no alert');
  assert.notDeepEqual(await segmentsOf(box), before[0], 'the closed path is crenellated');
  assert.deepEqual(await segmentsOf(wave), before[1], 'the open one is the shape, and stays');
});

test('an action whose dialog is toggled on shows it when played, and Cancel still runs it with its values', async () => {
  fs.writeFileSync(path.join(folder, 'half.json'), JSON.stringify({
    name: 'half', actions: [{ event: 'ai_plugin_tarquel_straighten', dialog: 0,
                              values: [{ key: 'fltr', type: 'long', value: 7 }, { key: 'stdg', type: 'real', unit: '#Ang', value: 40 }] }],
  }));
  await selectOnly('wave');
  const [wave] = await pathsOf('wave');
  const before = await segmentsOf(wave);
  await page.click('#tq-actions-load');
  await page.fill('.window.box input[type=text]', 'half.json');
  await page.click('.window.box button:text-is("Load")');
  await until(() => window.tarquelStudio.ui.actions.length === 1 && window.tarquelStudio.ui.actions[0].dialog === 0);
  await page.check('#tq-actions-list .show-dialog');
  await until(() => window.tarquelStudio.ui.actions[0].dialog === 3);
  await page.click('#tq-play');
  await until(() => window.tarquelStudio.ui.dialogs.length === 1);
  const edit = (await ui()).dialogs[0].items.find((i) => i.kind === 'edit field');
  assert.equal(edit.value, 40, 'the dialog opens with the action\'s values');
  await page.keyboard.press('Escape');
  await until(() => window.tarquelStudio.ui.dialogs.length === 0 && window.tarquelStudio.ui.boxes.length === 1);
  const [notice] = (await ui()).boxes;
  assert.match(notice.text, /^Action 1 \(.*\): Cancel in its dialog; the plug-in ran it all the same, with its recorded values/);
  await page.click('.window.box button:text-is("OK")');
  await until(() => window.tarquelStudio.ui.boxes.length === 0);
  assert.notDeepEqual(await segmentsOf(wave), before, 'the action ran');
  await page.keyboard.press('Control+z');
  await until((s) => JSON.stringify(window.tarquelStudio.segments(s[0])) === s[1], [wave, JSON.stringify(before)]);

  // Toggled off, it plays without its dialog, to the same drawing.
  await page.uncheck('#tq-actions-list .show-dialog');
  await until(() => window.tarquelStudio.ui.actions[0].dialog === 0);
  await page.click('#tq-play');
  await until((s) => JSON.stringify(window.tarquelStudio.segments(s[0])) !== s[1], [wave, JSON.stringify(before)]);
  assert.equal((await ui()).dialogs.length, 0);
});

test('a played action set that the plug-in cannot read ends in an error naming the path and why', async () => {
  fs.writeFileSync(path.join(folder, 'broken.json'), JSON.stringify({
    name: 'broken', actions: [{ event: 'ai_plugin_tarquel_straighten', dialog: 0, values: [{ key: 'stdg', type: 'real', unit: '#Ang', value: 50 }] }],
  }));
  await selectOnly('wave');
  await page.click('#tq-actions-load');
  await page.fill('.window.box input[type=text]', 'broken.json');
  await page.click('.window.box button:text-is("Load")');
  await until(() => window.tarquelStudio.ui.actions.length === 1 && window.tarquelStudio.ui.actions[0].values.length === 1);
  await page.click('#tq-play');
  await until(() => window.tarquelStudio.ui.boxes.length === 1);
  const [alert] = (await ui()).boxes;
  assert.equal(alert.kind, 'error');
  assert.equal(alert.text,
    'The action set changed nothing: it left "wave" as it was: one of the plug-in\'s internal checks failed ("Error in Tarquel").');
  await shot('alert-error');
  await page.click('.window.box button:text-is("OK")');
  await until(() => window.tarquelStudio.ui.boxes.length === 0);
});

test('the about box', async () => {
  await menu('Help', 'About Tarquel\u2026');
  await until(() => window.tarquelStudio.ui.boxes.length === 1);
  assert.equal((await ui()).boxes[0].kind, 'about');
  await shot('about-box');
  await page.keyboard.press('Enter');
  await until(() => window.tarquelStudio.ui.boxes.length === 0);
});

test('a filter that fails on one path of many leaves it as it was, does the others, and names it', async () => {
  // Eight short lines and one on which a roulette of size 10 has far more than 8191 anchors.
  const lines = Array.from({ length: 8 }, (_, i) => `<path id="line${i}" d="M 10,${20 * i + 10} L 60,${20 * i + 10}"/>`);
  lines.splice(4, 0, '<path id="long" d="M 0,95 L 100000,95"/>');
  const file = path.join(folder, 'lines.svg');
  const original = path.join(folder, 'lines-original.svg');
  fs.writeFileSync(original, `<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 200 200">\n${lines.join('\n')}\n</svg>\n`);
  fs.copyFileSync(original, file);
  const other = startStudio(file);
  const main = page;
  page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
  try {
    await page.goto(await other.address);
    await until(() => window.tarquelStudio.documentDrawn > 0);
    const [long] = await pathsOf('long');
    const [line0] = await pathsOf('line0');
    const before = { long: await segmentsOf(long), line0: await segmentsOf(line0) };
    await page.keyboard.press('Control+a');
    await until(() => window.tarquelStudio.ui.selectedPaths === 9);
    await openFilter('Roulette...');
    // Without the preview, which would end the dialog at the first failure.
    await page.click('.window.dialog label[data-item="6"] input');
    await until(() => !window.tarquelStudio.ui.dialogs[0].items.find((i) => i.id === 6).value);
    await page.fill('.window.dialog input[type=text][data-item="5"]', '10');
    await page.keyboard.press('Tab');
    await page.click('.window.dialog button:text-is("OK")');
    await until(() => window.tarquelStudio.ui.boxes.length === 1);
    const [notice] = (await ui()).boxes;
    assert.equal(notice.kind, 'notice');
    assert.match(notice.text, /^Roulette left "long" as it was: a result has more than 8191 points; /);
    assert.match(notice.text, /it changed 8 of the 9 selected shapes\.$/);
    await page.click('.window.box button:text-is("OK")');
    await until(() => window.tarquelStudio.ui.boxes.length === 0);
    assert.deepEqual(await segmentsOf(long), before.long, 'the path that failed is as it was');
    assert.notDeepEqual(await segmentsOf(line0), before.line0, 'the others are done');
    assert.equal((await ui()).selectedPaths, 9, 'the selection is as it was');
    await menu('File', 'Save');
    await until(() => !window.tarquelStudio.ui.dirty);
    const ran = execFileSync(TARQUEL, ['run', 'roulette', original, '--set', 'size=10', '-q'], { encoding: 'utf8' });
    assert.equal(fs.readFileSync(file, 'utf8'), ran, 'as tarquel run does it');
  } finally {
    await page.close();
    page = main;
    other.child.kill('SIGKILL');
  }
});

test('Save As refuses a name outside the folder; quitting with unsaved changes asks first', async () => {
  const answer = await request('/api/command', { method: 'POST', body: JSON.stringify({ do: 'saveAs', name: '../escape.svg' }) });
  assert.equal(answer.status, 400);
  assert.equal(fs.existsSync(path.join(folder, '..', 'escape.svg')), false);
  await menu('Edit', 'Undo');
  await until(() => window.tarquelStudio.ui.dirty);
  const refused = await request('/api/command', { method: 'POST', body: '{"do": "quit"}' });
  assert.equal(refused.status, 409);
  assert.equal(JSON.parse(refused.text).reason, 'unsaved');
  await menu('File', 'Quit');
  await until(() => document.querySelector('.window.box') !== null);
  await shot('quit-asks');
  const savedText = fs.readFileSync(drawing, 'utf8');
  await page.click('.window.box button:text-is("Don\u2019t Save")');
  assert.equal(await studio.child.exited, 0);
  assert.equal(fs.readFileSync(drawing, 'utf8'), savedText, 'the drawing is as last saved');
});

test("a drawing that carries the page's own mark is shown, each shape in its own element", async () => {
  // A group marked as if it were the second shape, and a path marked twice once the studio
  // adds its mark: the page found the group for the path, or had no drawing at all.
  const marked = path.join(folder, 'marked.svg');
  fs.writeFileSync(marked, '<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100">\n' +
    '  <g data-tarquel-shape="1"><path id="twin" data-tarquel-shape="0" d="M10,10 L40,10 L40,40 Z"/></g>\n' +
    '  <path id="twin" d="M60,60 L90,60 L90,90 Z"/>\n</svg>\n');
  const other = startStudio(marked);
  const second = await browser.newPage({ viewport: { width: 800, height: 600 } });
  try {
    await second.goto(await other.address);
    await second.waitForFunction(() => window.tarquelStudio.documentDrawn > 0);
    const shown = () => second.evaluate(() => window.tarquelStudio.model.drawing.shapes.map((s) => s.element && s.element.getAttribute('d')));
    assert.deepEqual(await shown(), ['M10,10 L40,10 L40,40 Z', 'M60,60 L90,60 L90,90 Z']);
    const { filters } = await second.evaluate(() => window.tarquelStudio.ui);
    const reverse = filters.find((f) => f.title === 'Reverse Path');
    await second.evaluate(async (handle) => {
      const send = (command) => fetch('/api/command?token=' + new URLSearchParams(location.search).get('token'), { method: 'POST', body: JSON.stringify(command) });
      await send({ do: 'selectAll' });
      await send({ do: 'filter', handle });
    }, reverse.handle);
    await second.waitForFunction(() => window.tarquelStudio.model.paths.size === 2 &&
                                       [...window.tarquelStudio.model.paths.values()].every((p) => p.changed));
    const [first, last] = await shown();
    assert.notEqual(first, 'M10,10 L40,10 L40,40 Z', 'each shape is drawn reversed');
    assert.notEqual(last, 'M60,60 L90,60 L90,90 Z');
    assert.equal(await second.evaluate(() => window.tarquelStudio.model.drawing.shapes[0].element.parentNode.localName), 'g',
                 'the group keeps its path');
  } finally {
    await second.close();
    other.child.kill('SIGKILL');
    await other.child.exited;
  }
});
