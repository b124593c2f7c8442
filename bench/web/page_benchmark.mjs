// The page's speed on large data files, in headless Chromium and Firefox ESR:
// the time from choosing a 1,000,000-line data file to its verdict shown, and
// from a keystroke in a 100,000-line file to the key shown in the text. Each
// figure is the median of a few tries; the goals are 2 s and 300 ms.
//
// usage: node page_benchmark.mjs SITE_DIR
import {mkdtempSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {basename, join, resolve} from 'node:path';
import {pathToFileURL} from 'node:url';
import puppeteer from 'puppeteer-core';

const site = resolve(process.argv[2]);
const kTries = 5;
const browsers = [
  {name: 'Chromium', browser: 'chrome', executablePath: '/usr/bin/chromium',
   args: ['--no-sandbox', '--disable-gpu']},
  {name: 'Firefox', browser: 'firefox', executablePath: '/usr/bin/firefox-esr'},
];

const work = mkdtempSync(join(tmpdir(), 'customizer-bench-web-'));
function dataFile(name, lines) {
  const path = join(work, name);
  // A setting line and then comments: a file a run accepts, so that every run of
  // the page's update is timed.
  writeFileSync(path, 'tab = 8\n' + '; a comment\n'.repeat(lines - 1));
  return path;
}
const million = dataFile('MILLION.DAT', 1000000);
const hundredThousand = dataFile('LARGE.DAT', 100000);

const median = (values) => values.sort((a, b) => a - b)[Math.floor(values.length / 2)];

// Waits for the verdict on the data file `name`.
async function checked(page, name) {
  await page.waitForFunction(
      (name) => document.body.dataset.busy === undefined &&
                document.getElementById('check-summary').textContent.startsWith(`${name}:`),
      {timeout: 60000, polling: 5}, name);
}

// Milliseconds from choosing the file at `path` to its verdict shown.
async function choosing(page, path) {
  await page.evaluate(() => {
    document.getElementById('data-input').value = '';
    document.getElementById('check-summary').textContent = '';
  });
  const input = await page.$('#data-input');
  const started = performance.now();
  await input.uploadFile(path);
  await checked(page, basename(path));
  return performance.now() - started;
}

// Milliseconds from a key pressed at the end of the first line to the line
// showing it.
async function keystroke(page, key) {
  await page.evaluate(() => window.dataEditor.dispatch({selection: {anchor: 7}}));
  await page.focus('#data-text');
  const started = performance.now();
  await page.keyboard.press(key);
  await page.waitForFunction((key) => document.querySelector('.cm-line').textContent.endsWith(key),
                             {polling: 'raf'}, key);
  const shown = performance.now() - started;
  await page.keyboard.press('Backspace');
  return shown;
}

for (const {name, ...launch} of browsers) {
  const browser = await puppeteer.launch({headless: true, ...launch});
  try {
    const page = await browser.newPage();
    await page.setViewport({width: 1200, height: 1600});
    await page.goto(pathToFileURL(join(site, 'index.html')).href);
    await page.waitForFunction(() => document.body.dataset.ready === 'true');
    await page.click('#try-demo');
    await page.waitForFunction(() => document.body.dataset.busy === undefined);
    const verdicts = [];
    for (let i = 0; i < kTries; ++i) verdicts.push(await choosing(page, million));
    await choosing(page, hundredThousand);
    const keys = [];
    for (let i = 0; i < kTries; ++i) keys.push(await keystroke(page, String(i)));
    console.log(`${name}: a 1,000,000-line file chosen to its verdict: ` +
                `${Math.round(median(verdicts))} ms (goal 2000)`);
    console.log(`${name}: a keystroke in a 100,000-line file shown: ` +
                `${Math.round(median(keys))} ms (goal 300)`);
  } finally {
    await browser.close();
  }
}
rmSync(work, {recursive: true, force: true});
