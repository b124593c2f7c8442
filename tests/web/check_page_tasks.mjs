// The visitors' tasks on the page, in headless Chromium and Firefox ESR (both
// driven by puppeteer-core, Firefox over WebDriver BiDi), held against the
// native program's runs on the same bytes, with axe-core run in each state.
//
// usage: node check_page_tasks.mjs SITE_DIR NATIVE_PROGRAM SCREENSHOT_DIR
//
// Each case is reported on a line of its own, named by its browser; the last
// line counts the cases that passed and failed, and the exit status is 1 when
// any failed. The screenshots are left in SCREENSHOT_DIR.
import {spawnSync} from 'node:child_process';
import {mkdtempSync, readFileSync, rmSync, writeFileSync, mkdirSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join, resolve} from 'node:path';
import {fileURLToPath, pathToFileURL} from 'node:url';
import puppeteer from 'puppeteer-core';

const [site, program, screenshots] = process.argv.slice(2).map((path) => resolve(path));
const source = fileURLToPath(new URL('../..', import.meta.url));
const axeSource = readFileSync(join(source, 'node_modules/axe-core/axe.min.js'), 'utf8');
const kEditName = 'DEMO.ARY';
const kWaitMs = 60000;

// Each browser, and how it is made to prefer dark colours: Chromium emulates the
// preference, Firefox (whose BiDi has no emulation of it) starts with it.
const browsers = [
  {name: 'Chromium', launch: {browser: 'chrome', executablePath: '/usr/bin/chromium',
                              args: ['--no-sandbox', '--disable-gpu']},
   darkLaunch: null},
  {name: 'Firefox', launch: {browser: 'firefox', executablePath: '/usr/bin/firefox-esr'},
   darkLaunch: {extraPrefsFirefox: {'layout.css.prefers-color-scheme.content-override': 0}}},
];

// The native program on files in a folder of its own.
const work = mkdtempSync(join(tmpdir(), 'customizer-tasks-'));
function native(args, files) {
  for (const [name, bytes] of Object.entries(files)) writeFileSync(join(work, name), bytes);
  const run = spawnSync(program, args, {cwd: work});
  return {status: run.status, out: run.stdout, take: (name) => readFileSync(join(work, name))};
}
spawnSync(join(source, 'tools/make-demo-image'), [join(work, 'BLANK.ARY')]);
const blankImage = readFileSync(join(work, 'BLANK.ARY'));

// Key strings and key names holding every byte from 0x00 to 0xFF (but the
// line ends, which end their line), sixteen to a data file, its lines ending
// by turns in CR LF, LF and CR.
const kEnds = ['\r\n', '\n', '\r'];
function byteFiles() {
  const files = [];
  for (let first = 0; first < 256; first += 16) {
    const chunk = [...Array(16).keys()].map((i) => first + i).filter((b) => b !== 10 && b !== 13);
    const names = [...chunk, ...Array(60 - chunk.length).fill(0x2e)];
    const lines = [
      Buffer.from('; every byte from ' + first), Buffer.from([...Buffer.from('f1 ='), ...chunk]),
      Buffer.from('tab = 8'), Buffer.from([...Buffer.from('sf1 ='), ...chunk.reverse()]),
      Buffer.from([...Buffer.from('fkname ='), ...names]),
    ];
    files.push(Buffer.concat(lines.flatMap((line, i) => [line, Buffer.from(kEnds[i % 3])])));
  }
  return files;
}

// A setting line and then comments: a file a run accepts.
function largeFile(lines) {
  return Buffer.from('tab = 8\n' + '; a comment\n'.repeat(lines - 1));
}

const results = {passed: 0, failed: 0};
async function check(browser, name, body) {
  let problems;
  try {
    problems = await body();
  } catch (error) {
    problems = [`${error.stack ?? error}`];
  }
  if (problems.length === 0) {
    ++results.passed;
    console.log(`ok   ${browser}: ${name}`);
  } else {
    ++results.failed;
    console.log(`FAIL ${browser}: ${name}`);
    for (const problem of problems) console.log(`     ${problem}`);
  }
}

// The page and what the tasks do on it.
class Page {
  constructor(page) {
    this.page = page;
    // The choices made on the page, as the native program's options.
    this.keys = '';
    this.codePage = '';
  }

  options() {
    return [...(this.keys ? [this.keys] : []), ...(this.codePage ? ['-C', this.codePage] : [])];
  }

  // A text of the editor as the bytes of its file.
  bytesOf(text) {
    return Buffer.from(text, this.codePage ? 'utf8' : 'latin1');
  }

  async editorText() {
    return this.page.evaluate(() => window.dataEditor.state.doc.toString());
  }

  async chooseKeys(id, keys) {
    await this.page.click(`#${id}`);
    this.keys = keys;
    await this.settled();
  }

  async chooseCodePage(codePage) {
    await this.page.select('#code-page', codePage);
    this.codePage = codePage;
    await this.settled();
  }

  async open() {
    await this.page.goto(pathToFileURL(join(site, 'index.html')).href);
    await this.page.waitForFunction(() => document.body.dataset.ready === 'true', {timeout: kWaitMs});
    // Downloads are kept in the page, where the test reads their bytes.
    await this.page.evaluate(() => {
      window.downloads = [];
      const makeUrl = URL.createObjectURL;
      URL.createObjectURL = (blob) => {
        window.downloads.push(blob.arrayBuffer().then((buffer) => [...new Uint8Array(buffer)]));
        return makeUrl(blob);
      };
      HTMLAnchorElement.prototype.click = () => {};
    });
  }

  settled() {
    return this.page.waitForFunction(
        () => document.body.dataset.busy === undefined &&
              !document.getElementById('check-summary').textContent.startsWith('Checking'),
        {timeout: kWaitMs, polling: 20});
  }

  // Drops files of `name` holding `bytes` on the page, and waits for its check.
  async drop(name, bytes) {
    await this.page.evaluate((name, coded) => {
      document.getElementById('check-summary').textContent = 'Checking';
      const bytes = Uint8Array.from(atob(coded), (c) => c.charCodeAt(0));
      const files = new DataTransfer();
      files.items.add(new File([bytes], name));
      document.querySelector('main').dispatchEvent(
          new DragEvent('drop', {dataTransfer: files, bubbles: true, cancelable: true}));
    }, name, Buffer.from(bytes).toString('base64'));
    await this.settled();
  }

  async text(id) {
    return this.page.$eval(`#${id}`, (node) => node.textContent);
  }

  async offered() {
    return this.page.$eval('#download-edit', (button) => !button.disabled);
  }

  // The bytes each download button gives.
  async downloads() {
    await this.page.evaluate(() => {
      window.downloads = [];
      document.getElementById('download-edit').click();
      document.getElementById('download-data').click();
    });
    return (await this.page.evaluate(() => Promise.all(window.downloads)))
        .map((bytes) => Buffer.from(bytes));
  }

  // Types `keys` at the end of the text.
  async type(keys) {
    await this.page.focus('#data-text');
    await this.page.keyboard.down('Control');
    await this.page.keyboard.press('End');
    await this.page.keyboard.up('Control');
    for (const key of keys) await this.page.keyboard.press(key);
  }

  async axe() {
    await this.page.evaluate(axeSource);
    const found = await this.page.evaluate(async () => (await axe.run()).violations.map(
        (v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`));
    return found.map((violation) => `axe-core: ${violation}`);
  }
}

// The page's downloads against the native run, with the page's choices, on the
// same data file's bytes.
async function downloadProblems(page, dataBytes) {
  const ran = native([...page.options(), '--', kEditName, 'DATA.DAT'],
                     {[kEditName]: page.editBytes, 'DATA.DAT': dataBytes});
  if (ran.status !== 0) {
    return await page.offered() ? ['a download is offered for a file a run refuses'] : [];
  }
  const edit = ran.take(kEditName);
  const codePage = page.codePage ? ['-C', page.codePage] : [];
  const shown = native(['--show', ...codePage, '--', kEditName], {}).out;
  if (!await page.offered()) return ['no download is offered for a file a run accepts'];
  const [gotEdit, gotData] = await page.downloads();
  const problems = [];
  if (!gotEdit.equals(edit)) problems.push('the edit file downloaded is not the native run\'s');
  if (!gotData.equals(shown)) problems.push('the setting lines downloaded are not --show\'s');
  return problems;
}

async function tasks(browser, page) {
  await page.open();
  await check(browser, 'opened: no error before the visitor acts', async () => {
    const problems = await page.axe();
    const refused = await page.page.$$eval('.refused', (nodes) => nodes.map((n) => n.textContent));
    return [...problems, ...refused.filter((text) => text).map((text) => `shows ${text}`)];
  });
  await page.page.click('#try-demo');
  await page.page.waitForFunction(() => !document.getElementById('settings').hidden);
  page.editBytes = native(['--', kEditName, 'DEMO.DAT'], {
    [kEditName]: blankImage,
    'DEMO.DAT': Buffer.from((await import(pathToFileURL(join(source, 'web/demo-image.js')))).kDemoSettings),
  }).take(kEditName);
  await check(browser, 'the demo edit file: every setting can be given', async () => {
    const notes = await page.page.$$eval('#settings td.note', (cells) => cells.length);
    const problems = notes ? [`${notes} settings cannot be given`] : [];
    return [...problems, ...await page.axe()];
  });

  // The demo's F1, F2 and Shift+F1 hold text; a line of tab alone names none.
  await check(browser, 'keys the text does not name: refused without a choice, then kept or emptied', async () => {
    const file = Buffer.from('tab = 8\n');
    await page.drop('TAB.DAT', file);
    const problems = [];
    if (native(['--', kEditName, 'TAB.DAT'], {[kEditName]: page.editBytes, 'TAB.DAT': file}).status !== 255) {
      problems.push('the native run does not refuse the key loss');
    }
    if (await page.offered()) problems.push('a download is offered without a choice');
    const said = await page.text('diff-status');
    if (!said.includes('F1, F2 and Shift+F1') || !said.includes('keep their strings')) {
      problems.push(`the refusal says ${JSON.stringify(said)}`);
    }
    await page.page.screenshot({path: join(screenshots, `s3-${browser.toLowerCase()}-keys-refused.png`),
                                fullPage: true});
    problems.push(...await page.axe());
    for (const [id, keys] of [['keys-clear', '--clear-keys'], ['keys-keep', '--keep-keys']]) {
      await page.chooseKeys(id, keys);
      const command = await page.text('same-command');
      if (!command.includes(keys)) problems.push(`the note names ${command}`);
      problems.push(...(await downloadProblems(page, file)).map((p) => `${keys}: ${p}`),
                    ...await page.axe());
    }
    return problems;
  });

  await check(browser, 'every byte 0x00-0xFF in key strings and names, CR LF, LF and CR mixed', async () => {
    const problems = [];
    for (const file of byteFiles()) {
      await page.drop('BYTES.DAT', file);
      problems.push(...await downloadProblems(page, file));
      // Edited and edited back, the text is still the file's bytes.
      await page.type(['x', 'Backspace']);
      await page.settled();
      problems.push(...(await downloadProblems(page, file)).map((p) => `after an edit, ${p}`));
    }
    return problems;
  });

  // The largest twice: a large text replacing another costs no more.
  for (const [lines, again] of [[1, ''], [100000, ''], [1000000, ''], [1000000, ' again']]) {
    await check(browser, `a data file of ${lines} lines${again}`, async () => {
      const file = largeFile(lines);
      const started = Date.now();
      await page.drop('LARGE.DAT', file);
      const seconds = (Date.now() - started) / 1000;
      const summary = native(['--check', '--', 'LARGE.DAT'], {'LARGE.DAT': file}).out.toString();
      const shown = await page.text('check-summary');
      const problems = shown === summary.trim() ? [] : [`the summary is ${shown}`];
      console.log(`     ${browser}: ${lines} lines checked ${seconds} s after the drop`);
      return [...problems, ...await downloadProblems(page, file)];
    });
  }

  await check(browser, 'controls and text agree', async () => {
    await page.drop('CONTROLS.DAT', Buffer.from('tab = 8\r\nf1 =dir^M\r\n'));
    const shown = () => page.page.evaluate(() => ['tab', 'f1', 'fkname-1', 'insert', 'bcolor-bg'].map(
        (name) => {
          const control = document.getElementById(`control-${name}`);
          return control.type === 'checkbox' ? control.checked : control.value;
        }));
    const problems = [];
    const before = await shown();
    const expected = ['8', 'dir^M', '  Help', true, '1'];
    if (JSON.stringify(before) !== JSON.stringify(expected)) problems.push(`the controls show ${before}`);
    // Each change, and the line the native --set of what it asks for gives.
    const changes = [
      [() => page.page.select('#control-tab', '4'), 'tab', 'tab = 4'],
      [() => page.page.click('#control-insert'), 'insert', 'insert = 0'],
      [() => page.page.select('#control-bcolor-bg', '4'), 'bcolor', 'bcolor = &4F'],
      [() => page.page.$eval('#control-f2', (field) => {
        field.value = 'cls^m';
        field.dispatchEvent(new Event('change'));
      }), 'f2', 'f2 =cls^m'],
    ];
    const lines = {};
    for (const [change, keyword, asked] of changes) {
      await change();
      await page.settled();
      native(['--set', asked, '--', 'SET.ARY'], {'SET.ARY': page.editBytes});
      lines[keyword] = native(['--get', keyword, '--', 'SET.ARY'], {}).out.toString('latin1').replace(/\n$/, '');
    }
    const text = await page.editorText();
    const wanted = `${lines.tab}\r\nf1 =dir^M\r\n${lines.insert}\r\n${lines.bcolor}\r\n${lines.f2}\r\n`;
    if (text !== wanted) problems.push(`the controls wrote ${JSON.stringify(text)}, not ${JSON.stringify(wanted)}`);
    // A value the program refuses changes no line, and the page says why.
    await page.page.$eval('#control-wwrap', (field) => {
      field.value = '20';
      field.dispatchEvent(new Event('change'));
    });
    await page.settled();
    if (await page.editorText() !== text) problems.push('a refused wwrap changed the text');
    const refusal = await page.text('controls-status');
    if (!refusal.includes('wwrap takes')) problems.push(`for a refused wwrap the page says ${JSON.stringify(refusal)}`);
    // The control shows again what a run would set: the demo edit file's 76.
    const wrap = await page.page.$eval('#control-wwrap', (field) => field.value);
    if (wrap !== '76') problems.push(`after the refusal the wwrap control shows ${wrap}`);
    const after = await shown();
    if (after[0] !== '4' || after[3] !== false || after[4] !== '4') {
      problems.push(`the controls moved to ${after}`);
    }
    await page.page.screenshot({path: join(screenshots, `${browser.toLowerCase()}-controls.png`)});
    return [...problems, ...await downloadProblems(page, page.bytesOf(text)), ...await page.axe()];
  });

  await check(browser, 'a refusal after a success offers nothing', async () => {
    await page.drop('GOOD.DAT', Buffer.from('tab = 8\n'));
    const problems = await page.offered() ? [] : ['no download for a good file'];
    await page.drop('BAD.DAT', Buffer.from('tab = 6\n'));
    if (await page.offered()) problems.push('a download is offered after the refusal');
    if (await page.text('diff') !== '') problems.push('the diff of the earlier file is shown');
    await page.page.screenshot({path: join(screenshots, `${browser.toLowerCase()}-refused-file.png`), fullPage: true});
    return [...problems, ...await page.axe()];
  });

  await check(browser, 'no download while a check is pending', async () => {
    await page.drop('GOOD.DAT', Buffer.from('tab = 8\n'));
    await page.type(['Backspace', 'Backspace', '4']);
    const pending = await page.offered();
    await page.settled();
    const problems = pending ? ['a download is offered before the typed text is checked'] : [];
    return [...problems, ...await downloadProblems(page, Buffer.from('tab = 4'))];
  });

  await check(browser, 'replacing typed text can be undone', async () => {
    const before = await page.page.evaluate(() => window.dataEditor.state.doc.toString());
    await page.drop('OTHER.DAT', Buffer.from('insert = 0\n'));
    await page.page.click('#undo');
    await page.settled();
    const after = await page.page.evaluate(() => window.dataEditor.state.doc.toString());
    return after === before ? [] : [`undone, the text is ${JSON.stringify(after)}`];
  });

  // The code pages of the browser's C library, each with a character of its own
  // above 0x7F (932's ending in the byte 0x5E), and its width in bytes there.
  const codePages = [['437', 'Ä', 1], ['850', 'Ø', 1], ['866', 'Ж', 1], ['932', 'タ', 2]];
  await check(browser, 'a code page: UTF-8 text stored in it, every byte kept', async () => {
    const problems = [];
    const offered = await page.page.$$eval('#code-page option', (options) => options.map(
        (option) => `${option.value}${option.disabled ? ' not available' : ''}`));
    const wanted = ['', '437', '850', '852 not available', '857 not available', '860 not available',
                    '863 not available', '865 not available', '866', '932'];
    if (JSON.stringify(offered) !== JSON.stringify(wanted)) problems.push(`the code pages offered: ${offered}`);
    for (const [codePage, character, width] of codePages) {
      await page.chooseCodePage(codePage);
      // Ten key names of six bytes, each with the character.
      const name = (letters) => `${character}${letters}${' '.repeat(6 - 2 - width)}`;
      const names = `fkname =${name('ab').repeat(10)}`;
      const text = `f1 =${character}\\dos~^M\r\nsf1 =${character}${character}\n${names}\r`;
      const file = Buffer.from(text);
      await page.drop('CP.DAT', file);
      const shown = await page.editorText();
      if (shown !== text) problems.push(`${codePage}: the text shows ${JSON.stringify(shown)}`);
      const key = await page.page.$eval('#control-f1', (field) => field.value);
      if (key !== `${character}\\dos~^M`) problems.push(`${codePage}: the F1 control shows ${key}`);
      problems.push(...(await downloadProblems(page, file)).map((p) => `${codePage}: ${p}`));
      if (codePage === '437') {
        await (await page.page.$('#data-section')).screenshot(
            {path: join(screenshots, `s3-${browser.toLowerCase()}-code-page.png`)});
      }
      // Key names are counted in characters: in the code pages of one byte a
      // character, the fields show the names, and a name changed keeps the others.
      if (width === 1) {
        const last = await page.page.$eval('#control-fkname-10', (field) => field.value);
        if (last !== `${character}ab`) problems.push(`${codePage}: the F10 name shows ${last}`);
        await page.page.$eval('#control-fkname-1', (field, value) => {
          field.value = value;
          field.dispatchEvent(new Event('change'));
        }, `${character}xy`);
        await page.settled();
        native(['-C', codePage, '--set', `fkname =${name('xy')}${name('ab').repeat(9)}`, '--', 'SET.ARY'],
               {'SET.ARY': page.editBytes});
        const line = native(['-C', codePage, '--get', 'fkname', '--', 'SET.ARY'], {}).out.toString().replace(/\n$/, '');
        const changed = await page.editorText();
        if (changed !== text.replace(names, line)) {
          problems.push(`${codePage}: the F1 name wrote ${JSON.stringify(changed)}`);
        }
      }
      await page.type(['x', 'Backspace']);
      await page.settled();
      problems.push(...(await downloadProblems(page, page.bytesOf(await page.editorText())))
                        .map((p) => `${codePage}, after an edit: ${p}`));
    }
    problems.push(...await page.axe());
    // A byte that is no part of UTF-8 text is refused in a code page, and kept:
    // back to bytes as they are, the text is the bytes it was.
    const bytes = Buffer.from([...Buffer.from('f1 ='), 0x8e, 0xc3, 0x84, 0x0d, 0x0a]);
    await page.drop('BYTES.DAT', bytes);
    problems.push(...(await downloadProblems(page, bytes)).map((p) => `a byte not UTF-8: ${p}`));
    await page.chooseCodePage('');
    const back = await page.editorText();
    if (back !== bytes.toString('latin1')) problems.push(`back to bytes, the text is ${JSON.stringify(back)}`);
    await page.chooseCodePage('437');
    return problems;
  });

  await check(browser, 'a reload keeps the work and the choices; Forget clears them', async () => {
    const text = await page.editorText();
    await page.open();
    await page.settled();
    const problems = [];
    const kept = await page.editorText();
    if (kept !== text) problems.push(`after a reload the text is ${JSON.stringify(kept)}`);
    if (!(await page.text('edit-status')).startsWith(kEditName)) problems.push('the edit file is lost');
    const choices = await page.page.evaluate(
        () => [document.getElementById('code-page').value, document.querySelector('input[name=keys]:checked').id]);
    if (JSON.stringify(choices) !== JSON.stringify(['437', 'keys-keep'])) {
      problems.push(`after a reload the choices are ${choices}`);
    }
    problems.push(...await downloadProblems(page, page.bytesOf(text)));
    await page.page.click('#forget');
    await page.open();
    page.keys = '';
    page.codePage = '';
    const after = await page.editorText();
    if (after !== '') problems.push('forgotten work came back');
    const forgotten = await page.page.evaluate(
        () => [document.getElementById('code-page').value, document.querySelector('input[name=keys]:checked').id]);
    if (JSON.stringify(forgotten) !== JSON.stringify(['', 'keys-ask'])) {
      problems.push(`forgotten, the choices are ${forgotten}`);
    }
    return problems;
  });

  await page.page.click('#try-demo');
  await page.drop('SETTINGS.DAT', readFileSync(join(source, 'examples/settings.dat')));
  await page.page.screenshot({path: join(screenshots, `${browser.toLowerCase()}-desktop.png`), fullPage: true});
  await check(browser, 'fits a phone', async () => {
    await page.page.setViewport({width: 390, height: 844});
    const [width, window] = await page.page.evaluate(
        () => [document.documentElement.scrollWidth, window.innerWidth]);
    await page.page.screenshot({path: join(screenshots, `${browser.toLowerCase()}-phone.png`), fullPage: true});
    await page.page.setViewport({width: 1200, height: 1600});
    return width <= window ? [] : [`the page is ${width} pixels wide in a window of ${window}`];
  });
}

// The page in dark colours, on `page` whose browser prefers them.
async function darkTasks(browser, page) {
  await check(browser, 'dark mode', async () => {
    await page.open();
    await page.page.click('#try-demo');
    await page.drop('SETTINGS.DAT', readFileSync(join(source, 'examples/settings.dat')));
    const background = await page.page.evaluate(() => getComputedStyle(document.body).backgroundColor);
    await page.page.screenshot({path: join(screenshots, `${browser.toLowerCase()}-dark-mode.png`), fullPage: true});
    const problems = background === 'rgb(22, 24, 28)' ? [] : [`the background is ${background}`];
    problems.push(...await page.axe());
    // The keys' refusal and the code page's choice, in dark colours.
    await page.page.select('#code-page', '437');
    await page.drop('TAB.DAT', Buffer.from('tab = 8\n'));
    await page.page.screenshot({path: join(screenshots, `s3-${browser.toLowerCase()}-dark-keys-refused.png`),
                                fullPage: true});
    return [...problems, ...await page.axe()];
  });
}

async function inBrowser(launch, body) {
  const launched = await puppeteer.launch({headless: true, ...launch});
  try {
    const page = await launched.newPage();
    await page.setViewport({width: 1200, height: 1600});
    await body(new Page(page));
  } finally {
    await launched.close();
  }
}

mkdirSync(screenshots, {recursive: true});
for (const browser of browsers) {
  try {
    await inBrowser(browser.launch, async (page) => {
      await tasks(browser.name, page);
      if (!browser.darkLaunch) {
        await page.page.emulateMediaFeatures([{name: 'prefers-color-scheme', value: 'dark'}]);
        await darkTasks(browser.name, page);
      }
    });
    if (browser.darkLaunch) {
      await inBrowser({...browser.launch, ...browser.darkLaunch},
                      (page) => darkTasks(browser.name, page));
    }
  } catch (error) {
    ++results.failed;
    console.log(`FAIL ${browser.name}: ${error.stack ?? error}`);
  }
}
rmSync(work, {recursive: true, force: true});
console.log(`${results.passed} passed, ${results.failed} failed`);
process.exit(results.failed ? 1 : 0);
