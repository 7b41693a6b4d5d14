// Tarquel Studio of the Windows build, run under Wine, driven in Debian's Chromium on the
// same machine: the core of the studio's end-to-end test (tests/studio), on a drawing in a
// folder with a CJK name. Run by CTest (tests/windows/CMakeLists.txt) with WINE, TARQUEL (the
// Windows program), TARQUEL_LINUX (the Linux build's, for what Save must write) and CHROMIUM
// in the environment, and playwright-core on NODE_PATH.
'use strict';

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');

const driver = require('../studio/studio_driver.js');

const FIXTURE = path.join(__dirname, '..', 'studio', 'fixture.svg');
// Wine starts slowly, and more slowly the first time in a prefix.
const START_WAIT = 120000;

let folder, drawing, studio, url, browser, page;
let wineWorks = true;

const { ui, segmentsOf, pathsOf, until, menu } = driver.pageSteps(() => page, 30000);

// The studio under Wine on the drawing, named as a Windows user would type it.
const startStudio = (cwd, name) => driver.startStudio(process.env.WINE, [process.env.TARQUEL, 'studio', name], { cwd });

before(async () => {
  // Where Wine runs no program at all (no 32-bit loader, no display of its own needed here),
  // there is nothing to test.
  try {
    execFileSync(process.env.WINE, [process.env.TARQUEL, '--version'], { timeout: START_WAIT, stdio: 'pipe' });
  } catch (error) {
    wineWorks = false;
    return;
  }
  folder = fs.mkdtempSync(path.join(os.tmpdir(), 'studio-wine-'));
  fs.mkdirSync(path.join(folder, '图纸'));
  drawing = path.join(folder, '图纸', '草图 1.svg');
  fs.copyFileSync(FIXTURE, drawing);
  studio = startStudio(folder, '图纸\\草图 1.svg');
  url = await studio.address;
  ({ browser, page } = await driver.openStudioPage(url, { timeout: 30000, drawn: 30000 }));
});

after(() => driver.closeStudio({ browser, studio, folder }));

// The status of a GET of target on the studio's port, with the Host header given.
function status(target, host) {
  const address = new URL(url);
  return new Promise((resolve, reject) => {
    http.get({ host: '127.0.0.1', port: address.port, path: target, headers: { Host: host || address.host } }, (res) => {
      res.resume();
      resolve(res.statusCode);
    }).on('error', reject);
  });
}

test('only the page that holds the token, at the loopback address and port, is answered', async (t) => {
  if (!wineWorks) {
    t.skip('Wine cannot run the Windows build here');
    return;
  }
  const token = new URL(url).searchParams.get('token');
  assert.equal(await status('/api/drawing?token=' + token), 200);
  assert.equal(await status('/api/drawing'), 403);
  assert.equal(await status('/api/drawing?token=' + '0'.repeat(64)), 403);
  assert.equal(await status('/api/drawing?token=' + token, 'localhost:' + new URL(url).port), 403);
});

test('the page opens, a dialog\'s slider previews, OK applies and Save writes what tarquel run writes', async (t) => {
  if (!wineWorks) {
    t.skip('Wine cannot run the Windows build here');
    return;
  }
  assert.equal((await ui()).file, '草图 1.svg');

  const [wave] = await pathsOf('wave');
  const original = await segmentsOf(wave);
  const s = original;
  const at = await page.evaluate(([x, y]) => window.tarquelStudio.toClient(x, y), [s[0], s[1]]);
  await page.mouse.click(at.x, at.y);
  await until(() => window.tarquelStudio.ui.selectedPaths === 1);

  await menu('Window', 'Actions');
  await page.click('#tq-record');
  await until(() => window.tarquelStudio.ui.recording);
  await menu('Filter', 'Tarquel', 'Straighten...');
  await until(() => window.tarquelStudio.ui.dialogs.length === 1);
  const opened = await segmentsOf(wave);
  // The slider dragged and let go previews; then a whole per cent typed, which the recorded
  // action carries exactly.
  const slider = page.locator('.window.dialog input[type=range]').first();
  const box = await slider.boundingBox();
  await page.mouse.move(box.x + box.width - 8, box.y + box.height / 2);
  await page.mouse.down();
  for (let k = 1; k <= 8; k++) await page.mouse.move(box.x + box.width - 8 - (k * (box.width - 16)) / 16, box.y + box.height / 2);
  await page.mouse.up();
  await until(([id, before]) => JSON.stringify(window.tarquelStudio.segments(id)) !== before, [wave, JSON.stringify(opened)]);
  await page.fill('.window.dialog input[type=text]', '40');
  await page.keyboard.press('Tab');
  await until(() => window.tarquelStudio.ui.dialogs[0].items.find((i) => i.kind === 'slider').value === 40);
  await page.click('.window.dialog button:text-is("OK")');
  await until(() => window.tarquelStudio.ui.dialogs.length === 0 && window.tarquelStudio.ui.actions.length === 1);
  assert.notDeepEqual(await segmentsOf(wave), original);
  assert.equal((await ui()).dirty, true);

  const [event] = (await ui()).actions;
  await menu('File', 'Save');
  await until(() => !window.tarquelStudio.ui.dirty);
  const saved = fs.readFileSync(drawing, 'utf8');
  const sets = event.values.flatMap((v) => ['--set', `${v.key}=${v.value}`]);
  const ran = execFileSync(process.env.TARQUEL_LINUX, ['run', 'straighten', FIXTURE, '--select', 'wave', ...sets], { encoding: 'utf8' });
  assert.equal(saved, ran, 'the Windows studio saves what the Linux build runs');

  await menu('File', 'Quit');
  assert.equal(await studio.child.exited, 0);
});
