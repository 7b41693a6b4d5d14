// The demo page in Debian's Chromium, on a wide screen and on a phone's: it loads with no
// console error and no layout shift, every picture is there, a click on one shows it large in
// the page until Escape, and the screenshots are kept in SHOTS to be looked at. Run by CTest (tests/cli/CMakeLists.txt) with TARQUEL, CHROMIUM and SHOTS in the
// environment and playwright-core on NODE_PATH.
'use strict';

const { test } = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { chromium } = require('playwright-core');

test('the demo page shows every run with its pictures, on a wide screen and a phone', async () => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'tarquel-demo-page-'));
  const shots = process.env.SHOTS;
  fs.mkdirSync(shots, { recursive: true });
  try {
    const page = execFileSync(process.env.TARQUEL, ['demo', folder], { encoding: 'utf8' }).trim();
    const args = process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : [];
    const browser = await chromium.launch({ executablePath: process.env.CHROMIUM, args });
    try {
      for (const [name, width, height] of [['wide', 1400, 900], ['phone', 390, 844]]) {
        const tab = await browser.newPage({ viewport: { width, height } });
        const errors = [];
        tab.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
        tab.on('pageerror', (e) => errors.push(String(e)));
        tab.on('requestfailed', (r) => errors.push(`${r.url()}: ${r.failure().errorText}`));
        await tab.addInitScript(() => {
          window.layoutShifts = [];
          new PerformanceObserver((list) => window.layoutShifts.push(...list.getEntries().map((e) => e.value)))
            .observe({ type: 'layout-shift', buffered: true });
        });
        await tab.goto('file://' + page);
        await tab.evaluate(() => { for (const img of document.images) img.loading = 'eager'; });
        await tab.waitForFunction(() => [...document.images].every((i) => i.complete), null, { timeout: 15000 });
        const broken = await tab.evaluate(() => [...document.images].filter((i) => i.naturalWidth === 0).map((i) => i.src));
        assert.deepEqual(broken, [], `${name}: pictures that did not load`);
        assert.deepEqual(errors, [], `${name}: console errors`);
        const sections = await tab.evaluate(() => [...document.querySelectorAll('section h2')].map((h) => h.textContent));
        assert.ok(sections.includes('Reverse Path') && sections.includes('Crenellate'), sections.join(', '));
        // Nothing is wider than the screen, on the phone too.
        const overflow = await tab.evaluate(() => document.documentElement.scrollWidth - window.innerWidth);
        assert.ok(overflow <= 0, `${name}: the page is ${overflow} px wider than the screen`);
        assert.deepEqual(await tab.evaluate(() => window.layoutShifts), [], `${name}: layout shifts`);
        await tab.screenshot({ path: path.join(shots, `demo-${name}.png`) });
        // A picture opens large in the page, its card's before and after together.
        await tab.locator('#crenellate .pair button.view').nth(1).click();
        await tab.locator('dialog#large').waitFor({ state: 'visible' });
        assert.equal(await tab.locator('dialog#large img').count(), 2);
        await tab.waitForFunction(() => [...document.querySelectorAll('dialog#large img')].every((i) => i.complete));
        await tab.screenshot({ path: path.join(shots, `demo-${name}-large.png`) });
        await tab.keyboard.press('Escape');
        await tab.locator('dialog#large').waitFor({ state: 'hidden' });
        assert.equal(tab.url(), 'file://' + page, `${name}: the click left the page`);
        await tab.evaluate(() => document.querySelector('#reverse-path').scrollIntoView());
        await tab.screenshot({ path: path.join(shots, `demo-${name}-reverse-path.png`) });
        await tab.close();
      }
    } finally {
      await browser.close();
    }
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
});
