// Tarquel Studio end to end: the program started on a copy of fixture.svg, its page driven in
// Debian's Chromium as a person would drive it. Run by CTest (tests/studio/CMakeLists.txt)
// with TARQUEL (the program), CHROMIUM and SHOTS (where the screenshots go) in the
// environment, and playwright-core on NODE_PATH.
'use strict';

const { test, before, after, afterEach } = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');

const driver = require('./studio_driver.js');

const TARQUEL = process.env.TARQUEL;
const SHOTS = process.env.SHOTS || fs.mkdtempSync(path.join(os.tmpdir(), 'studio-shots-'));
const FIXTURE = path.join(__dirname, 'fixture.svg');

let folder, drawing, studio, url, browser, page;
// Where the studios keep what outlives them (XDG_STATE_HOME), in the test's own folder.
let stateHome;

function startStudio(file) {
  return driver.startStudio(TARQUEL, ['studio', file], { env: { ...process.env, XDG_STATE_HOME: stateHome } });
}

const { ui, segmentsOf, pathsOf, until, menu } = driver.pageSteps(() => page, 15000);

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
  const ids = [];
  for (const [index, elementId] of elementIds.entries()) {
    const [id] = await pathsOf(elementId);
    ids.push(id);
    const s = await segmentsOf(id);
    await clickAt(s[0], s[1], { shift: index > 0 });
  }
  // Those paths and no other, as the page has them (not a selection of as many from before).
  await until((wanted) => {
    const selected = [...window.tarquelStudio.model.paths.values()].filter((p) => p.selected).map((p) => p.id).sort();
    return JSON.stringify(selected) === JSON.stringify(wanted);
  }, ids.sort());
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

// Runs body with page showing a studio of its own on file; then closes both.
async function onOwnStudio(file, body) {
  const other = startStudio(file);
  const main = page;
  page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
  page.setDefaultTimeout(10000);
  page.on('pageerror', (error) => { throw error; });
  try {
    await page.goto(await other.address);
    await until(() => window.tarquelStudio.documentDrawn > 0);
    await body(other);
  } finally {
    await page.close();
    page = main;
    other.child.kill('SIGKILL');
    await other.child.exited;
  }
}

async function shot(name) {
  await page.waitForTimeout(100);
  await page.screenshot({ path: path.join(SHOTS, name + '.png') });
}

before(async () => {
  fs.mkdirSync(SHOTS, { recursive: true });
  folder = fs.mkdtempSync(path.join(os.tmpdir(), 'studio-test-'));
  stateHome = path.join(folder, 'state');
  drawing = path.join(folder, 'fixture.svg');
  fs.copyFileSync(FIXTURE, drawing);
  studio = startStudio(drawing);
  url = await studio.address;
  ({ browser, page } = await driver.openStudioPage(url, { timeout: 10000, drawn: 15000 }));
});

after(() => driver.closeStudio({ browser, studio, folder }));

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
  for (const body of ['{not json', '[]', '{"do": 7}', '{"do": "repeat", "place": {"room": [0, 0], "clear": [0, 0, 1, 1]}}']) {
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

test('a dialog keeps the keyboard after a click on its caption, a label or blank space', async () => {
  await selectOnly('wave');
  const [wave] = await pathsOf('wave');
  const before = await segmentsOf(wave);
  const history = await ui();
  const focusInDialog = () => page.evaluate(() => document.querySelector('.window.dialog').contains(document.activeElement));

  // Dragged aside by its caption, to see the preview: Escape cancels.
  await openFilter('Straighten...');
  const caption = await page.locator('.window.dialog .caption').boundingBox();
  await page.mouse.move(caption.x + 30, caption.y + 10);
  await page.mouse.down();
  await page.mouse.move(caption.x + 230, caption.y + 40, { steps: 4 });
  await page.mouse.up();
  assert.ok(await focusInDialog(), 'the caption leaves the keyboard in the dialog');
  await shot('dialog-keyboard-caption');
  await page.keyboard.press('Escape');
  await until(() => window.tarquelStudio.ui.dialogs.length === 0);
  assert.deepEqual(await segmentsOf(wave), before, 'Escape cancelled');

  // A label clicked: Enter presses OK.
  await openFilter('Straighten...');
  await dragSlider(50);
  await until(([id, s]) => JSON.stringify(window.tarquelStudio.segments(id)) !== s, [wave, JSON.stringify(before)]);
  await page.click('.window.dialog .label:text-is("Degree")');
  assert.ok(await focusInDialog(), 'a label leaves the keyboard in the dialog');
  await page.keyboard.press('Enter');
  await until(() => window.tarquelStudio.ui.dialogs.length === 0);
  assert.notDeepEqual(await segmentsOf(wave), before, 'Enter pressed OK');
  assert.equal((await ui()).canUndo, true);

  // Blank space clicked: Tab goes round the dialog's items, Shift+Tab back; Escape cancels.
  await openFilter('Straighten...');
  const client = await page.locator('.window.dialog .client').boundingBox();
  await page.mouse.click(client.x + 4, client.y + client.height - 4);
  assert.ok(await focusInDialog(), 'blank space leaves the keyboard in the dialog');
  const focused = () => page.evaluate(() => document.activeElement.closest('[data-item]')?.dataset.item);
  const order = [];
  for (let k = 0; k < 6; k++) {
    await page.keyboard.press('Tab');
    order.push(await focused());
  }
  assert.deepEqual(order.slice(0, 5).sort(), ['1', '2', '4', '5', '6'], 'every item in turn');
  assert.equal(order[5], order[0], 'and round again');
  await page.keyboard.press('Shift+Tab');
  assert.equal(await focused(), order[4]);
  await page.keyboard.press('Escape');
  await until(() => window.tarquelStudio.ui.dialogs.length === 0);
  await page.keyboard.press('Control+z');
  await until(([id, s]) => JSON.stringify(window.tarquelStudio.segments(id)) === s, [wave, JSON.stringify(before)]);
  assert.equal((await ui()).canUndo, history.canUndo);
});

test('the keys of a drawing editor: Escape deselects, 1 is 100%, 3 the selection, 4 the drawing, 5 the page', async () => {
  const zoom = () => page.evaluate(() => document.querySelector('#tq-status').textContent.match(/zoom (\d+)%/)[1]);
  await selectOnly('box');
  await page.keyboard.press('1');
  assert.equal(await zoom(), '100');
  // The rectangle, 80 user units wide on a page of 400 x 300 pixels, is 80 pixels wide, 82 with its stroke.
  const box = await page.locator('[data-tarquel-shape="1"]').boundingBox();
  assert.ok(Math.abs(box.width - 82) <= 1, `the rectangle at 100% is ${box.width} pixels wide, its stroke included`);
  const work = await page.locator('#tq-work').boundingBox();
  const fills = (b, along) => Math.abs(b[along] - (work[along] - 80)) <= 3;
  await page.keyboard.press('3');
  const selected = await page.evaluate(() => {
    const r = document.querySelector('#tq-drawing').shadowRoot.querySelector('[data-tarquel-shape="1"]').getBoundingClientRect();
    return { width: r.width, height: r.height };
  });
  assert.ok(fills(selected, 'height'), `the selection fills the view: ${JSON.stringify(selected)}`);
  await page.keyboard.press('5');
  const border = await page.evaluate(() => {
    const r = document.querySelector('#tq-drawing').shadowRoot.querySelector('[data-tarquel="page"] rect').getBoundingClientRect();
    return { x: r.x, y: r.y, width: r.width, height: r.height };
  });
  assert.ok(fills(border, 'width') || fills(border, 'height'), `the page fills the view: ${JSON.stringify(border)} in ${JSON.stringify(work)}`);
  assert.ok(Math.abs(border.width / border.height - 4 / 3) < 0.01, 'the page of the 400 x 300 viewBox');
  await shot('view-fit-page');
  await page.keyboard.press('4');
  await page.keyboard.press('Escape');
  await until(() => window.tarquelStudio.ui.selectedPaths === 0);
  await menu('Help', 'Keys\u2026');
  await until(() => document.querySelector('.window.box') !== null);
  const keys = await page.$$eval('.window.box .table div', (cells) => cells.map((c) => c.textContent));
  for (const [key, what] of [['Escape', 'Deselect'], ['1', 'Actual size (100%)'], ['3', 'Zoom to the selection'], ['4, Ctrl+0', 'Fit the drawing'], ['5', 'Fit the page']]) {
    assert.equal(keys[keys.indexOf(key) + 1], what, key);
  }
  await shot('help-keys');
  await page.keyboard.press('Enter');
  await until(() => document.querySelector('.window.box') === null);
});

test('a label beside a disclosure triangle opens it as the triangle does', async () => {
  await selectOnly('bump');
  const dialog = await openFilter('Roulette...');
  const triangle = (d) => d.items.find((i) => i.kind === 'picture').drawing.find((s) => s.step === 'fillPolygon').points;
  const collapsed = triangle(dialog);
  await page.click('.window.dialog .label:text-is("Show options")');
  await until((c) => JSON.stringify(window.tarquelStudio.ui.dialogs[0].items.find((i) => i.kind === 'picture').drawing
    .find((s) => s.step === 'fillPolygon').points) !== c, JSON.stringify(collapsed));
  assert.notDeepEqual(triangle((await ui()).dialogs[0]), collapsed, 'the triangle points down');
  await shot('dialog-roulette-options');
  await page.keyboard.press('Escape');
  await until(() => window.tarquelStudio.ui.dialogs.length === 0);
});

test('the Select tool shows each selected object by its box, a dialog the preview over it faintly; Direct shows anchors', async () => {
  await selectOnly('box', 'dot');
  const cue = () => page.evaluate(() => window.tarquelStudio.cue);
  await until(() => window.tarquelStudio.cue.boxes === 2);
  await shot('selection-boxes');
  const dialog = await openFilter('Simplify...');
  await until(() => window.tarquelStudio.cue.faint);
  // A dialog never placed opens beside the selection, not over it.
  const box = await page.locator('[data-tarquel-shape="1"]').boundingBox();
  const dot = await page.locator('[data-tarquel-shape="3"]').boundingBox();
  const win = await page.locator('.window.dialog').boundingBox();
  const apart = (a, b) => a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y || b.y + b.height <= a.y;
  assert.ok(apart(win, box) && apart(win, dot), `the dialog at ${JSON.stringify(win)} covers no selected object`);
  assert.ok(dialog.bounds);
  await shot('selection-faint-in-preview');
  await page.keyboard.press('Escape');
  await until(() => window.tarquelStudio.ui.dialogs.length === 0 && !window.tarquelStudio.cue.faint);
  await menu('View', 'Hide Selection While Previewing');
  await openFilter('Simplify...');
  await until(() => window.tarquelStudio.cue.hidden);
  await page.keyboard.press('Escape');
  await until(() => window.tarquelStudio.ui.dialogs.length === 0 && window.tarquelStudio.cue.boxes === 2);
  await menu('View', 'Hide Selection While Previewing');
  await page.click('#tq-tool-direct');
  const anchors = (await ui()).selectedPaths && (await cue()).anchors;
  assert.equal(anchors, (await segmentsOf((await pathsOf('box'))[0])).length / 6 + (await segmentsOf((await pathsOf('dot'))[0])).length / 6);
  await shot('selection-direct');
  await page.click('#tq-tool-select');
});

test('a large selection is one box, which a previewing dialog shows faintly', async () => {
  const paths = Array.from({ length: 300 }, (_, i) =>
    `<path d="M ${(i % 20) * 30 + 5},${Math.floor(i / 20) * 30 + 5} c 10,-8 20,8 20,20 s -20,4 -20,-20 z" fill="#9cc3e6" stroke="#2a5594"/>`);
  const file = path.join(folder, 'many.svg');
  fs.writeFileSync(file, `<svg xmlns="http://www.w3.org/2000/svg" width="600" height="450" viewBox="0 0 600 450">\n${paths.join('\n')}\n</svg>\n`);
  await onOwnStudio(file, async () => {
    await page.keyboard.press('Control+a');
    await until(() => window.tarquelStudio.ui.selectedPaths === 300 && window.tarquelStudio.cue.boxes === 1);
    await shot('selection-large');
    await openFilter('Roughen...');
    await until(() => window.tarquelStudio.cue.faint && window.tarquelStudio.cue.boxes === 1);
    await page.waitForTimeout(300);
    await shot('selection-large-in-preview');
    await page.keyboard.press('Escape');
    await until(() => window.tarquelStudio.ui.dialogs.length === 0);
    await page.keyboard.press('Escape');
    await until(() => window.tarquelStudio.ui.selectedPaths === 0 && window.tarquelStudio.cue.boxes === 0);
  });
});

test('Fit shows the whole of a drawing of clones, and the page is drawn as its border', async () => {
  // Three source paths near the origin, and a tiling of 80 clones of them over 1600 x 1000 units.
  const uses = [];
  for (let row = 0; row < 8; row++) {
    for (let col = 0; col < 10; col++) uses.push(`<use href="#tile${(row + col) % 3}" x="${col * 160}" y="${row * 125}"/>`);
  }
  const file = path.join(folder, 'tiling.svg');
  fs.writeFileSync(file, '<svg xmlns="http://www.w3.org/2000/svg" width="1700" height="1100" viewBox="0 0 1700 1100">\n' +
    '  <g fill="#e9c46a" stroke="#264653" stroke-width="3">\n' +
    '    <path id="tile0" d="M 20,20 L 120,20 L 70,110 Z"/>\n' +
    '    <path id="tile1" d="M 20,110 L 120,110 L 70,20 Z" fill="#2a9d8f"/>\n' +
    '    <path id="tile2" d="M 20,65 C 20,10 120,10 120,65 C 120,120 20,120 20,65 Z" fill="#f4a261"/>\n' +
    `  </g>\n  <g transform="translate(40 40) rotate(0)">${uses.join('')}</g>\n</svg>\n`);
  await onOwnStudio(file, async () => {
    const rects = await page.evaluate(() => {
      const shadow = document.querySelector('#tq-drawing').shadowRoot;
      // The element's own box (curves, not their handles) on the page.
      const box = (e) => {
        const b = e.getBBox(), m = e.getScreenCTM();
        const xs = [b.x, b.x + b.width].flatMap((x) => [b.y, b.y + b.height].map((y) => m.a * x + m.c * y + m.e));
        const ys = [b.x, b.x + b.width].flatMap((x) => [b.y, b.y + b.height].map((y) => m.b * x + m.d * y + m.f));
        return { x: Math.min(...xs), y: Math.min(...ys), width: Math.max(...xs) - Math.min(...xs), height: Math.max(...ys) - Math.min(...ys) };
      };
      return { drawing: box(shadow.querySelector('[data-tarquel-shape="0"]').parentNode.parentNode.parentNode),
               page: box(shadow.querySelector('[data-tarquel="page"] rect')), work: document.querySelector('#tq-work').getBoundingClientRect().toJSON() };
    });
    const { drawing, work } = rects;
    assert.ok(drawing.x >= work.x && drawing.y >= work.y && drawing.x + drawing.width <= work.x + work.width &&
              drawing.y + drawing.height <= work.y + work.height, `the drawing ${JSON.stringify(drawing)} is all in view`);
    assert.ok(Math.abs(drawing.width - (work.width - 80)) < 12 || Math.abs(drawing.height - (work.height - 80)) < 12,
              `and fills it: ${JSON.stringify(drawing)} in ${JSON.stringify(work)}`);
    assert.ok(drawing.width > 5 * 200, 'the clones, not the three tiles alone');
    assert.ok(Math.abs(rects.page.width / rects.page.height - 1700 / 1100) < 0.01, 'the page border of the viewBox');
    await shot('fit-clones');
    await page.keyboard.press('5');
    await shot('fit-clones-page');
  });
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

test('a loaded action set with a value its dialog does not offer is refused as tarquel play refuses it', async () => {
  const actionsBefore = (await ui()).actions.length;
  fs.writeFileSync(path.join(folder, 'too-far.json'), JSON.stringify({
    name: 'too far', actions: [{ event: 'ai_plugin_tarquel_straighten', dialog: 0,
                                 values: [{ key: 'fltr', type: 'long', value: 7 }, { key: 'stdg', type: 'real', unit: '#Ang', value: 150 }] }],
  }));
  await page.click('#tq-actions-load');
  await page.fill('.window.box input[type=text]', 'too-far.json');
  await page.click('.window.box button:text-is("Load")');
  await page.waitForSelector('.window.box .message:has-text("too-far.json")');
  assert.match(await page.textContent('.window.box .message'),
               /too-far\.json: action 1: straighten: degree \(stdg\) takes 0 to 100, not 150/);
  await shot('actions-load-refused');
  await page.click('.window.box button:text-is("OK")');
  assert.equal((await ui()).actions.length, actionsBefore, 'nothing of the set is kept');
});

test('the about box', async () => {
  await menu('Help', 'About Tarquel\u2026');
  await until(() => window.tarquelStudio.ui.boxes.length === 1);
  assert.equal((await ui()).boxes[0].kind, 'about');
  await shot('about-box');
  await page.keyboard.press('Enter');
  await until(() => window.tarquelStudio.ui.boxes.length === 0);
});

// Eight short lines, and long ones on which a roulette makes far more than 8191 anchors: of
// size 10 on a line 100,000 wide, or of the default size on one of 1,000,000.
function linesDrawing(name, longs) {
  const lines = Array.from({ length: 8 }, (_, i) => `<path id="line${i}" d="M 10,${20 * i + 10} L 60,${20 * i + 10}"/>`);
  longs.forEach(([id, width], k) => lines.splice(4 + 3 * k, 0, `<path id="${id}" d="M 0,${95 + 200 * k} L ${width},${95 + 200 * k}"/>`));
  const file = path.join(folder, name + '.svg');
  const original = path.join(folder, name + '-original.svg');
  fs.writeFileSync(original, `<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 200 200">\n<g fill="none" stroke="#2a5594" stroke-width="3">\n` +
                             `${lines.join('\n')}\n</g>\n</svg>\n`);
  fs.copyFileSync(original, file);
  return { file, original };
}

test('a filter that fails on one path of many names it, changes nothing until asked, then does the others', async () => {
  const { file, original } = linesDrawing('lines', [['long', 100000]]);
  await onOwnStudio(file, async () => {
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
    const [box] = (await ui()).boxes;
    assert.equal(box.kind, 'failure');
    assert.match(box.text, /^A result has more than 8191 points.*\n\nRoulette could not work on 1 of the 9 selected shapes; nothing has changed yet:$/s);
    assert.deepEqual(box.lines, ['"long": a result has more than 8191 points']);
    assert.deepEqual(box.buttons, ['Run on the Others', 'Select These Paths', 'Cancel']);
    assert.deepEqual(await segmentsOf(line0), before.line0, 'nothing changes while the person is asked');
    assert.equal((await ui()).canUndo, false);
    await shot('failure-run-on-others');
    await page.click('.window.box button:text-is("Run on the Others")');
    await until(() => window.tarquelStudio.ui.boxes.length === 0 && window.tarquelStudio.ui.canUndo);
    assert.deepEqual(await segmentsOf(long), before.long, 'the path that failed is as it was');
    assert.notDeepEqual(await segmentsOf(line0), before.line0, 'the others are done');
    assert.equal((await ui()).selectedPaths, 9, 'the selection is as it was');
    await menu('File', 'Save');
    await until(() => !window.tarquelStudio.ui.dirty);
    const ran = execFileSync(TARQUEL, ['run', 'roulette', original, '--set', 'size=10', '-q'], { encoding: 'utf8' });
    assert.equal(fs.readFileSync(file, 'utf8'), ran, 'as tarquel run does it');
  });
});

test('a dialog that fails on the selection names the paths it cannot work on and offers to select them or run on the others', async () => {
  const { file, original } = linesDrawing('far', [['long', 1000000], ['far', 1000000]]);
  await onOwnStudio(file, async () => {
    const [line0] = await pathsOf('line0');
    const before = await segmentsOf(line0);
    const failed = async () => {
      await page.keyboard.press('Control+a');
      await until(() => window.tarquelStudio.ui.selectedPaths === 10);
      await menu('Filter', 'Tarquel', 'Roulette...');
      await until(() => window.tarquelStudio.ui.boxes.length === 1);
      return (await ui()).boxes[0];
    };
    const box = await failed();
    assert.equal((await ui()).dialogs.length, 0, 'its preview failed as the dialog opened');
    assert.match(box.text, /^Error in Tarquel\n\nRoulette could not work on 2 of the 10 selected shapes; nothing has changed yet:$/);
    assert.deepEqual(box.lines.map((l) => l.split(':')[0]), ['"long"', '"far"']);
    assert.match(box.lines[0], /a result has more than 8191 points/);
    await shot('failure-select-these');
    await page.click('.window.box button:text-is("Select These Paths")');
    await until(() => window.tarquelStudio.ui.boxes.length === 0 && window.tarquelStudio.ui.selectedPaths === 2);
    const selected = await page.evaluate(() => [...window.tarquelStudio.model.paths.values()].filter((p) => p.selected).map((p) => p.id).sort());
    assert.deepEqual(selected, [...(await pathsOf('long')), ...(await pathsOf('far'))].sort());
    assert.deepEqual(await segmentsOf(line0), before);
    assert.equal((await ui()).canUndo, false, 'nothing ran');
    await until(() => window.tarquelStudio.cue.boxes === 2);
    await shot('failure-selected');

    // Run on the others: the dialog opens on them, and OK does what tarquel run does.
    await menu('Window', 'Actions');
    await page.click('#tq-record');
    await until(() => window.tarquelStudio.ui.recording);
    await failed();
    await page.click('.window.box button:text-is("Run on the Others")');
    await until(() => window.tarquelStudio.ui.dialogs.length === 1 && window.tarquelStudio.ui.selectedPaths === 8);
    await page.keyboard.press('Enter');
    await until(() => window.tarquelStudio.ui.dialogs.length === 0 && window.tarquelStudio.ui.canUndo);
    await page.click('#tq-record');
    await until(() => !window.tarquelStudio.ui.recording && window.tarquelStudio.ui.actions.length === 1);
    await menu('File', 'Save');
    await until(() => !window.tarquelStudio.ui.dirty);
    assert.equal(fs.readFileSync(file, 'utf8'), execFileSync(TARQUEL, ['run', 'roulette', original, '-q'], { encoding: 'utf8' }));

    // The action played without its dialog on the whole drawing fails on the same two; the
    // Actions window keeps it.
    await page.click('#tq-actions-list input.show-dialog');
    await until(() => window.tarquelStudio.ui.actions[0].dialog !== 3);
    await menu('Edit', 'Undo');
    await page.keyboard.press('Control+a');
    await until(() => window.tarquelStudio.ui.selectedPaths === 10);
    await page.click('#tq-play');
    await until(() => window.tarquelStudio.ui.boxes.length === 1);
    assert.match((await ui()).boxes[0].text, /The action set could not work on 2 of the 10 selected shapes/);
    await page.click('.window.box button:text-is("Cancel")');
    await until(() => window.tarquelStudio.ui.boxes.length === 0);
    assert.deepEqual(await segmentsOf(line0), before, 'Cancel changes nothing');
    assert.equal((await ui()).canUndo, false, 'and leaves nothing to undo');
    assert.match(await page.textContent('#tq-actions-failure'), /could not work on 2 of the 10.*"long".*"far"/s);
    await shot('failure-actions-window');
  });
});

test('a studio killed loses nothing: its page says so and keeps its view, and the next studio takes its page back and offers the changes', async () => {
  const file = path.join(folder, 'kept.svg');
  fs.copyFileSync(FIXTURE, file);
  const first = startStudio(file);
  const main = page;
  page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
  page.setDefaultTimeout(10000);
  let second = null;
  try {
    const address = await first.address;
    await page.goto(address);
    await until(() => window.tarquelStudio.documentDrawn > 0);
    await selectOnly('wave');
    const [wave] = await pathsOf('wave');
    const opened = await segmentsOf(wave);
    await openFilter('Straighten...');
    await page.keyboard.press('Enter');
    await until(() => window.tarquelStudio.ui.dialogs.length === 0 && window.tarquelStudio.ui.dirty);
    const changed = await segmentsOf(wave);
    await page.keyboard.press('3');
    const view = () => page.evaluate(() => [document.querySelector('#tq-status').textContent.match(/zoom \d+%/)[0],
                                             window.tarquelStudio.toClient(0, 0)]);
    const seen = await view();

    first.child.kill('SIGKILL');
    await first.exited;
    await until(() => window.tarquelStudio.lost);
    assert.match(await page.textContent('#tq-lost'), /The studio has stopped.*kept.*Start .tarquel studio kept\.svg. again/);
    assert.deepEqual(await segmentsOf(wave), changed, 'the page keeps the drawing');
    assert.deepEqual(await view(), seen, 'and its view');
    await shot('recovery-studio-gone');

    second = startStudio(file);
    assert.equal(await second.address, address, 'the same address, so that the page finds it');
    await until(() => !window.tarquelStudio.lost && window.tarquelStudio.ui.boxes.length === 1);
    const [offer] = (await ui()).boxes;
    assert.equal(offer.kind, 'recovery');
    assert.match(offer.text, /the changes made to kept\.svg until .* were not saved/);
    await until(([id, s]) => JSON.stringify(window.tarquelStudio.segments(id)) === s, [wave, JSON.stringify(opened)]);
    assert.deepEqual(await view(), seen, 'the page reconnected in its view');
    await shot('recovery-offered');

    // A studio stopped before the question is answered keeps the changes for the next.
    const kept = path.join(stateHome, 'tarquel', fs.readdirSync(path.join(stateHome, 'tarquel')).find((f) => f.startsWith('kept-') && f.endsWith('.recovery')));
    second.child.kill('SIGTERM');
    assert.equal(await second.child.exited, 0);
    assert.ok(fs.existsSync(kept), 'the changes are still kept');
    second = startStudio(file);
    await page.goto(await second.address);
    await until(() => window.tarquelStudio.documentDrawn > 0 && window.tarquelStudio.ui.boxes.length === 1);
    const before = await view();
    await page.click('.window.box button:text-is("Restore")');
    await until(() => window.tarquelStudio.ui.boxes.length === 0 && window.tarquelStudio.ui.dirty);
    await until(([id, s]) => JSON.stringify(window.tarquelStudio.segments(id)) === s, [wave, JSON.stringify(changed)]);
    assert.equal(fs.readFileSync(file, 'utf8'), fs.readFileSync(FIXTURE, 'utf8'), 'the file is as it was until saved');
    assert.deepEqual(await view(), before, 'in the view the page had');
    await shot('recovery-restored');
    await page.keyboard.press('Control+s');
    await until(() => !window.tarquelStudio.ui.dirty);
    const ran = execFileSync(TARQUEL, ['run', 'straighten', FIXTURE, '--select', 'wave'], { encoding: 'utf8' });
    assert.equal(fs.readFileSync(file, 'utf8'), ran, 'saved as if the studio had never stopped');
    assert.deepEqual(fs.readdirSync(path.join(stateHome, 'tarquel')).filter((f) => f.startsWith('kept-') && f.endsWith('.recovery')), [],
                     'nothing is kept once saved');
  } finally {
    await page.close();
    page = main;
    if (first.child.exitCode === null) first.child.kill('SIGKILL');
    if (second) second.child.kill('SIGKILL');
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
