// The showcase (apps/web/showcase) in Debian's Chromium, from the site folder as a static
// server serves it: every card's result is the native program's bytes for the same drawing
// and values, a moved slider runs the filter again, the large view opens and closes, nothing
// shifts as the pictures arrive, "Open in the studio" hands the drawing over; the screenshots
// are kept in SHOTS to be looked at. Run by CTest in the WebAssembly build with TARQUEL, SITE,
// CHROMIUM, SHOTS and playwright-core on NODE_PATH.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { launchChromium, serveFolder } from './browser_support.mjs';
import { native } from './native.mjs';

const site = path.resolve(process.env.SITE);
const shots = process.env.SHOTS;
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'tarquel-showcase-'));

let server, base, browser;

before(async () => {
  ({ server, base } = await serveFolder(site));
  browser = await launchChromium();
  fs.mkdirSync(shots, { recursive: true });
});

after(async () => {
  await browser?.close();
  server?.close();
  fs.rmSync(work, { recursive: true, force: true });
});

// The showcase opened in a new page, with every card drawn; the console's errors in errors.
// The layout shifts are collected from the start, and the place of every card and picture box
// is taken as soon as the page is parsed.
async function open(viewport = { width: 1400, height: 900 }) {
  const page = await browser.newPage({ viewport });
  const errors = [];
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.addInitScript(() => {
    window.layoutShifts = [];
    new PerformanceObserver((list) => window.layoutShifts.push(...list.getEntries().map((e) => e.value)))
      .observe({ type: 'layout-shift', buffered: true });
    document.addEventListener('DOMContentLoaded', () => {
      window.boxesAtStart = [...document.querySelectorAll('.card, .box, .controls')].map((e) => JSON.stringify(e.getBoundingClientRect()));
    });
  });
  await page.goto(base + 'index.html');
  await page.evaluate(() => window.showcase.ready);
  return { page, errors };
}

// What each card last ran: its filter, drawing, values and selection, and the drawing written.
function cardsOf(page) {
  return page.evaluate(() => window.showcase.cards.map((c) => ({
    filter: c.filter.name, drawing: c.drawing, values: c.values(), select: c.select, result: c.result,
  })));
}

// `tarquel run` of the card's filter on its drawing with its values.
function nativeRun(card) {
  const file = path.join(work, `${card.filter}.svg`);
  fs.writeFileSync(file, card.drawing);
  const args = ['run', card.filter, file];
  for (const [key, value] of Object.entries(card.values)) {
    args.push('--set', `${key}=${typeof value === 'boolean' ? (value ? 'yes' : 'no') : value}`);
  }
  if (card.select.length > 0) args.push('--select', card.select.join(','));
  const run = native(args);
  assert.equal(run.status, 0, run.stderr);
  return run.stdout.toString();
}

test('every card shows its filter run in the page, byte for byte as tarquel run, with no layout shift', async () => {
  const { page, errors } = await open();
  const cards = await cardsOf(page);
  assert.deepEqual(cards.map((c) => c.filter),
                   ['simplify', 'crenellate', 'roulette', 'smooth', 'straighten', 'roughen', 'reverse-path']);
  for (const card of cards) {
    assert.ok(card.result, `${card.filter}: no result`);
    assert.ok(card.result === nativeRun(card), `${card.filter}: the page's result differs from tarquel run's`);
    assert.notEqual(card.result, card.drawing, `${card.filter}: nothing changed`);
  }
  // The filters' defaults at the card's scale: 50-point spikes on the drawing 2560 points wide.
  assert.deepEqual(cards[1].values.crln, 50);
  assert.match(cards[1].drawing, /width="2560pt" height="1920pt"/);
  assert.match(cards[0].drawing, /width="640pt" height="480pt"/);

  const shifts = await page.evaluate(() => window.layoutShifts);
  assert.deepEqual(shifts, [], 'layout shifts while the page loaded');
  const boxes = await page.evaluate(() => [...document.querySelectorAll('.card, .box, .controls')].map((e) => JSON.stringify(e.getBoundingClientRect())));
  assert.deepEqual(boxes, await page.evaluate(() => window.boxesAtStart), 'boxes that moved or changed size');

  // Reverse Path's pictures have arrows; anchors are shown on Simplify's only.
  const marks = await page.evaluate(() => Object.fromEntries(window.showcase.cards.map((c) => [c.filter.name, {
    arrows: c.element.querySelectorAll('.box .arrows').length, anchors: c.element.querySelectorAll('.box .anchors').length,
  }])));
  assert.deepEqual(marks['reverse-path'], { arrows: 2, anchors: 0 });
  assert.deepEqual(marks.simplify, { arrows: 0, anchors: 2 });
  assert.deepEqual(marks.roughen, { arrows: 0, anchors: 0 });
  await page.screenshot({ path: path.join(shots, 'showcase.png'), fullPage: true });
  assert.deepEqual(errors, []);
  await page.close();
});

test('moving a slider or a choice runs the filter again, as tarquel run does', async () => {
  const { page, errors } = await open();
  const result = () => page.evaluate(() => window.showcase.cards.find((c) => c.filter.name === 'crenellate').result);
  const first = await result();
  await page.locator('#crenellate input[data-key="crln"]').fill('80');
  await page.waitForFunction((old) => window.showcase.cards[1].result !== old, first);
  await page.locator('#crenellate select[data-key="crci"]').selectOption('Square');
  await page.waitForFunction(() => window.showcase.cards[1].values().crci === 'Square');
  await page.waitForFunction(() => new Promise((resolve) => requestAnimationFrame(() => setTimeout(() => resolve(true)))));
  const card = (await cardsOf(page))[1];
  assert.equal(card.values.crln, 80);
  assert.ok(card.result === nativeRun(card), 'the result after the change differs from tarquel run\'s');
  assert.notEqual(card.result, first);
  // Defaults puts every control back, and the first result with them.
  await page.locator('#crenellate .reset').click();
  await page.waitForFunction((old) => window.showcase.cards[1].result === old, first);
  assert.deepEqual(errors, []);
  await page.close();
});

test('a click opens the large view in the page; Escape and Close close it', async () => {
  const { page, errors } = await open();
  const large = page.locator('dialog#large');
  await page.locator('#reverse-path .box.after').click();
  await large.waitFor({ state: 'visible' });
  assert.equal(await large.locator('#large-title').textContent(), 'Reverse Path');
  assert.equal(await large.locator('.large-box svg .arrows').count(), 2);
  const width = await large.locator('.large-box.after').evaluate((e) => e.getBoundingClientRect().width);
  const small = await page.locator('#reverse-path .box.after').evaluate((e) => e.getBoundingClientRect().width);
  assert.ok(width > small * 1.2, `the large view is ${width} px wide, the card's picture ${small}`);
  await page.screenshot({ path: path.join(shots, 'showcase-large.png') });
  await page.keyboard.press('Escape');
  await large.waitFor({ state: 'hidden' });
  await page.locator('#roughen .box.before').click();
  await large.waitFor({ state: 'visible' });
  assert.equal(await large.locator('#large-title').textContent(), 'Roughen');
  await large.locator('.close').click();
  await large.waitFor({ state: 'hidden' });
  assert.equal(page.url(), base + 'index.html', 'the page stayed');
  assert.deepEqual(errors, []);
  await page.close();
});

test('"Open in the studio" hands the card\'s drawing to the studio', async () => {
  const { page } = await open();
  const drawing = await page.evaluate(() => window.showcase.cards.find((c) => c.filter.name === 'roulette').drawing);
  await page.locator('#roulette .studio').click();
  await page.waitForURL(base + 'studio/index.html');
  // The studio takes the drawing from the key, removes the key, and draws the card's paths.
  await page.waitForFunction(() => window.tarquelStudio?.ui?.file === 'showcase-roulette.svg' &&
                                   window.tarquelStudio.documentDrawn > 0, null, { timeout: 20000 });
  assert.equal(await page.evaluate(() => sessionStorage.getItem('tarquel-open')), null);
  const paths = (drawing.match(/<(path|rect|circle|polyline|line)\b/g) ?? []).length;
  assert.equal(await page.evaluate(() => window.tarquelStudio.model.order.length), paths);
  await page.screenshot({ path: path.join(shots, 'showcase-opened-in-studio.png') });
  await page.close();
});

test('on a phone\'s screen the page fits its width and loads without errors', async () => {
  const { page, errors } = await open({ width: 390, height: 844 });
  const overflow = await page.evaluate(() => document.documentElement.scrollWidth - window.innerWidth);
  assert.ok(overflow <= 0, `the page is ${overflow} px wider than the screen`);
  assert.deepEqual(await page.evaluate(() => window.layoutShifts), []);
  await page.screenshot({ path: path.join(shots, 'showcase-phone.png'), fullPage: true });
  assert.deepEqual(errors, []);
  await page.close();
});
