// What the studio's browser tests share: starting a studio and reading the address it prints,
// Debian's Chromium started for them, and the steps a person takes on the page (the menus)
// with what the page shows (its test hook, window.tarquelStudio).
'use strict';

const { spawn } = require('node:child_process');
const fs = require('node:fs');
const { chromium } = require('playwright-core');

// The studio started by program with args (["studio", FILE] or a runner's own before them):
// {child, address}, address resolving with the page's address once the studio has printed it.
// child.exited resolves with its exit code, child.stderrText holds what it said.
function startStudio(program, args, options = {}) {
  const child = spawn(program, args, { stdio: ['ignore', 'pipe', 'pipe'], ...options });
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

function launchChromium() {
  const args = ['--disable-gpu', '--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run'];
  return chromium.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium', args });
}

// Chromium on the studio's page at url, an error of the page failing the test, once the
// drawing is drawn (within drawn milliseconds): {browser, page}, each step of the page waiting
// at most timeout milliseconds.
async function openStudioPage(url, { timeout, drawn }) {
  const browser = await launchChromium();
  const page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
  page.setDefaultTimeout(timeout);
  page.on('pageerror', (error) => { throw error; });
  await page.goto(url);
  await page.waitForFunction(() => window.tarquelStudio.documentDrawn > 0, null, { timeout: drawn });
  return { browser, page };
}

// Closes what a studio's test opened: the browser, the studio while it runs, the folder.
async function closeStudio({ browser, studio, folder }) {
  if (browser) await browser.close();
  if (studio && studio.child.exitCode === null) studio.child.kill('SIGKILL');
  if (folder) fs.rmSync(folder, { recursive: true, force: true });
}

// The steps on the page that currentPage() gives (tests that open a second page swap it),
// each wait at most timeout milliseconds.
function pageSteps(currentPage, timeout) {
  const page = () => currentPage();
  const until = (predicate, arg) => page().waitForFunction(predicate, arg, { timeout });
  return {
    until,
    // The ui state and document as the page last received them.
    ui: () => page().evaluate(() => window.tarquelStudio.ui),
    segmentsOf: (id) => page().evaluate((i) => window.tarquelStudio.segments(i), id),
    pathsOf: (elementId) => page().evaluate((e) => window.tarquelStudio.pathsOf(e), elementId),
    async menu(...labels) {
      await page().click(`.menu-title:text-is("${labels[0]}")`);
      for (const label of labels.slice(1, -1)) await page().hover(`.menu-item:has-text("${label}")`);
      await page().click(`.menu-item:has(span:text-is("${labels[labels.length - 1]}"))`);
    },
  };
}

module.exports = { startStudio, launchChromium, openStudioPage, closeStudio, pageSteps };
