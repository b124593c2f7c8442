// The page: an edit file and a data file chosen, dropped or typed, and for each
// change the program's own runs on them, in its worker: --show for the settings,
// --check for the notes on the lines, --check --json for the setting controls,
// --diff for the change, and the run itself for the file to download, each with
// the visitor's choices of what becomes of the keys the text does not name and of
// the code page. No download is offered but the checked result of the text shown
// now.
import {EditorState} from '@codemirror/state';
import {EditorView, highlightSpecialChars, keymap, lineNumbers, drawSelection} from '@codemirror/view';
import {defaultKeymap, history, historyKeymap} from '@codemirror/commands';
import {lintGutter, setDiagnostics} from '@codemirror/lint';

import {kBytesAsTheyAre, kUtf8} from './byte-text.js';
import {blankImage, kDemoName, kDemoSettings} from './demo-image.js';
import {forgetWork, keepWork, keptWork} from './kept-work.js';
import {showDiff} from './diff-view.js';
import {buildControls, showControls} from './setting-controls.js';
import {showSettings} from './settings-view.js';
import {startProgram} from './program-worker.js';

const kDefaultDataName = 'SETTINGS.DAT';
const kEditFileSize = 11009;
// The pause after a keystroke before the text is checked.
const kTypingPause = 150;
// The list under the text names this many notes; the gutter marks them all.
const kListedNotes = 200;
// A --check line about one line of the file: NAME:LINE: error|warning: TEXT.
const kLineNote = /^(.*?):(\d+): (error|warning): (.*)$/;

const kWords = {
  checking: 'Checking the setting lines…',
  noEditFile: 'Choose an edit file, or try the demo, to see the change.',
  noLines: 'Type setting lines, or choose a data file, to customise the edit file.',
  refused: 'A run would refuse these setting lines and change nothing: see the marked lines.',
  noChange: 'The run would change no setting.',
  changes: 'The run would change these settings:',
  failed: 'The run would fail (exit status {status}): {reason}',
  keysRefused: '{which}, and a run would empty them. It stops there, as the command does, ' +
      'until you choose below to keep their strings or to empty them.',
  controlRefused: 'That value is refused, so the text is as it was: {reason}',
  codePageMissing: 'code page {number}, not available in this page',
  moreNotes: '… and {count} more, marked beside their lines.',
  editShown: '{name}: {size} bytes; its settings are below.',
  editRefused: '{name} is not an edit file the program takes: {reason}',
  replaced: 'The text was replaced by {what}.',
  notKept: 'This text is too large to keep in the browser; it is lost on a reload.',
  forgotten: 'Nothing is kept in this browser any more.',
  copied: 'Copied.',
  updateFailed: 'The page could not check the text, so it offers nothing: {reason}',
};

const $ = (id) => document.getElementById(id);
const say = (words, values = {}) => words.replace(/\{(\w+)\}/g, (_, name) => values[name]);
// Messages of the program's own, which name the files as given.
const decoded = (bytes) => new TextDecoder().decode(bytes);

const page = {
  run: null,
  editor: null,
  // The text that the last replacement replaced, for Undo; null when none.
  replaced: null,
  // The edit file: its name, its bytes as chosen, and --show's text of them.
  edit: null,
  dataName: kDefaultDataName,
  // Counts the updates: an answer for an older text is thrown away.
  generation: 0,
  // --check --json's objects for the text shown.
  lines: [],
  // What a download gives, for the text of `generation`; null when none is offered.
  offered: null,
  pending: 0,
  // What a run does with keys that hold text and that the text does not name:
  // '' to refuse (the shell's way), '--keep-keys' or '--clear-keys'.
  keys: '',
  // The code page of key strings and names, as --codepage takes it; '' for none.
  codePage: '',
  // The control changes waiting for the program, in the order made.
  writing: Promise.resolve(),
  // The last line asked of the program (see programLine).
  lineMade: Promise.resolve(),
};

// Where the page keeps the edit file in the module while a control's line is made.
const kControlEditName = 'CONTROL.ARY';
const kControlDataName = 'control';

// The text's coding: UTF-8 with a code page, else each byte as it is.
const coding = () => (page.codePage ? kUtf8 : kBytesAsTheyAre);
const codePageArgs = () => (page.codePage ? ['-C', page.codePage] : []);
const runArgs = () => [...(page.keys ? [page.keys] : []), ...codePageArgs()];

function element(tag, text, className) {
  const node = document.createElement(tag);
  if (text !== undefined) node.textContent = text;
  if (className) node.className = className;
  return node;
}

function dataText() {
  return page.editor.state.doc.toString();
}

// Offers the downloads of `offered`, or none; the page is marked busy until an
// update ends.
function offer(offered) {
  page.offered = offered;
  if (!offered) document.body.dataset.busy = 'true';
  $('download-edit').disabled = !offered;
  $('download-data').disabled = !offered;
}

function status(id, text, refused = false) {
  $(id).textContent = text;
  $(id).classList.toggle('refused', refused);
}

// Where each line of `text` starts, as the program counts lines: a line ends at
// CR, LF or CR LF.
function lineStarts(text) {
  const starts = [0];
  for (let i = 0; i < text.length; ++i) {
    const code = text.charCodeAt(i);
    if (code === 10 || (code === 13 && text.charCodeAt(i + 1) !== 10)) starts.push(i + 1);
  }
  return starts;
}

// Where line `number` of `text` stands, its line end left out; `starts` are
// lineStarts(text).
function lineSpan(text, starts, number) {
  const from = starts[number - 1];
  let to = number < starts.length ? starts[number] : text.length;
  while (to > from && (text[to - 1] === '\n' || text[to - 1] === '\r')) --to;
  return {from, to};
}

// --check's lines: those about a line marked beside it, the first of them all
// listed, and its summary under the text.
function showNotes(checked, text) {
  const lines = coding().decode(checked.out).split('\n');
  if (lines[lines.length - 1] === '') lines.pop();
  const summary = checked.status === 2 ? decoded(checked.err).trim() : lines.pop() ?? '';
  status('check-summary', summary, checked.status !== 0);
  const listed = lines.slice(0, kListedNotes).map((line) => {
    const match = kLineNote.exec(line);
    return element('li', line, match ? match[3] : 'error');
  });
  if (lines.length > kListedNotes) {
    listed.push(element('li', say(kWords.moreNotes, {count: lines.length - kListedNotes})));
  }
  $('notes').replaceChildren();
  for (const item of listed) $('notes').append(item);
  const marks = [];
  const starts = lines.length > 0 ? lineStarts(text) : [];
  for (const line of lines) {
    const match = kLineNote.exec(line);
    if (!match) continue;
    const number = Number(match[2]);
    if (number > starts.length) continue;
    marks.push({...lineSpan(text, starts, number), severity: match[3], message: match[4]});
  }
  page.editor.dispatch(setDiagnostics(page.editor.state, marks));
}

// Runs --check on the text and, with an edit file, --diff, the run itself and
// --show of what it wrote, and shows what they say. Offers the downloads only
// when every run was for the text still shown; an update that fails offers
// nothing and says why.
async function update() {
  try {
    await checkText();
  } catch (error) {
    offer(null);
    status('check-summary', say(kWords.updateFailed, {reason: error.message}), true);
    delete document.body.dataset.busy;
  }
}

async function checkText() {
  const generation = ++page.generation;
  const current = () => generation === page.generation;
  offer(null);
  clearTimeout(page.pending);
  const text = dataText();
  if (text === '') {
    // An empty file, which a run refuses: the page waits for lines instead.
    status('check-summary', kWords.noLines);
    $('notes').replaceChildren();
    page.lines = [];
    showControls([], page.edit?.shown ?? '');
    showDiff('', page.edit ? '' : kWords.noEditFile);
    delete document.body.dataset.busy;
    return;
  }
  const data = coding().encode(text);
  const dataName = page.dataName;
  const keysArgs = page.keys === '--keep-keys' ? [page.keys] : [];
  const checked = await page.run({put: [[dataName, data]],
                                  args: ['--check', ...keysArgs, ...codePageArgs(), '--', dataName]});
  const json = await page.run({args: ['--check', '--json', ...keysArgs, '--', dataName]});
  if (!current()) return;
  showNotes(checked, text);
  const lines = kBytesAsTheyAre.decode(json.out).split('\n').filter((line) => line).map((line) => {
    const object = JSON.parse(line);
    // --check --json writes a line's bytes as they are: in a code page's text,
    // its UTF-8.
    if (object.shown !== null) object.shown = coding().decode(kBytesAsTheyAre.encode(object.shown));
    return object;
  });
  await codePageNames(lines, text);
  if (!current()) return;
  page.lines = lines;
  showControls(page.lines, page.edit?.shown ?? '');
  if (!page.edit) {
    showDiff('', kWords.noEditFile);
  } else if (checked.status !== 0) {
    showDiff('', kWords.refused, true);
  } else {
    const editName = page.edit.name;
    const diff = await page.run({put: [[editName, page.edit.bytes.slice()]],
                                 args: ['--diff', ...runArgs(), '--', editName, dataName]});
    const applied = await page.run({args: [...runArgs(), '--', editName, dataName],
                                    take: [editName]});
    if (!current()) return;
    if (applied.status !== 0) {
      showDiff('', await failure(applied, editName, dataName), true);
      delete document.body.dataset.busy;
      return;
    }
    const shown = await page.run({args: ['--show', ...codePageArgs(), '--', editName]});
    if (!current()) return;
    showDiff(coding().decode(diff.out), diff.status === 0 ? kWords.noChange : kWords.changes);
    offer({edit: applied.files[editName], data: shown.out, name: editName});
  }
  delete document.body.dataset.busy;
}

// --check --json reads the key names as bytes, without the code page, so that
// in a code page's text it cuts a line of characters of more than one byte at
// 60 bytes of UTF-8: the last key names line of `lines` (--check --json's
// objects for `text`) takes the program's line for it, applied alone.
async function codePageNames(lines, text) {
  const names = lines.findLast((object) => object.keyword === 'fkname' && object.shown !== null);
  if (!page.codePage || !names) return;
  const {from, to} = lineSpan(text, lineStarts(text), names.line);
  const made = await programLine('fkname', text.slice(from, to));
  if (made.line !== undefined) names.shown = made.line;
}

// Why the run `applied` failed, in words. Without a choice for the keys, a run
// that --clear-keys lets through was stopped only for the keys it would empty,
// which the program's words name.
async function failure(applied, editName, dataName) {
  const reason = decoded(applied.err).trim();
  if (page.keys === '') {
    const cleared = await page.run({put: [[editName, page.edit.bytes.slice()]],
                                    args: ['--clear-keys', ...codePageArgs(), '--', editName, dataName]});
    if (cleared.status === 0) {
      const said = reason.split('\n')[0].slice(`customizer: ${editName}: `.length);
      const which = said.replace(/\b(s?)f(\d+)\b/g, (_, shift, key) => `${shift ? 'Shift+F' : 'F'}${key}`);
      return say(kWords.keysRefused, {which});
    }
  }
  return say(kWords.failed, {status: applied.status, reason});
}

function keep() {
  const kept = keepWork({dataName: page.dataName, dataText: dataText(), edit: page.edit,
                         keys: page.keys, codePage: page.codePage});
  status('kept-status', kept ? '' : kWords.notKept);
}

// Replaces the whole text with a new state of the editor (a change over a
// large text would cost far more to map), keeping the text replaced for the
// Undo button.
function replaceText(text, what) {
  const replaced = dataText();
  page.replaced = replaced === '' ? null : replaced;
  page.editor.setState(editorState(text));
  status('controls-status', '');
  $('undo').hidden = page.replaced === null;
  status('replace-status', page.replaced === null ? '' : say(kWords.replaced, {what}));
  textChanged(0);
}

// Nothing is offered until the new text is checked, after `pause` milliseconds.
function textChanged(pause) {
  offer(null);
  status('check-summary', kWords.checking);
  clearTimeout(page.pending);
  page.pending = setTimeout(() => {
    keep();
    update();
  }, pause);
}

// A control's line for `keyword` (and `key`): the program applies `asked` to
// the edit file (or to the blank image, without one), as a data file of that
// line alone, and the line written is its --get of the setting, over the text's
// last line of it, or after the text's last line. A line the program refuses
// leaves the text as it was, and says why.
function controlChanged(keyword, key, asked) {
  offer(null);
  page.writing = page.writing.then(() => writeLine(keyword, key, asked)).catch((error) => {
    status('controls-status', say(kWords.updateFailed, {reason: error.message}), true);
    textChanged(0);
  });
}

// The line the program prints for the setting `name` (a keyword, or a key as
// f1) once the line `asked` is applied alone to the edit file (to the blank
// image, without one): {line}, or {reason} where it refuses. The calls share
// the module's files for it, so each waits for the one before.
function programLine(name, asked) {
  const made = page.lineMade.then(() => makeLine(name, asked));
  page.lineMade = made.catch(() => {});
  return made;
}

async function makeLine(name, asked) {
  const put = [[kControlEditName, page.edit ? page.edit.bytes.slice() : blankImage()],
               [kControlDataName, coding().encode(asked + '\n')]];
  const applied = await page.run({
    put, args: ['--keep-keys', ...codePageArgs(), '--', kControlEditName, kControlDataName]});
  const got = applied.status === 0 &&
      await page.run({args: ['--get', name, ...codePageArgs(), '--', kControlEditName]});
  await page.run({remove: [kControlEditName, kControlDataName]});
  // The refusal's place is the page's own file, which the visitor never sees.
  const place = `${kControlDataName}:1: error: `;
  if (!got || got.status !== 0) return {reason: decoded((got || applied).err).trim().replace(place, '')};
  return {line: coding().decode(got.out).replace(/\n$/, '')};
}

async function writeLine(keyword, key, asked) {
  const made = await programLine(key === null ? keyword : `${keyword}${key}`, asked);
  if (made.reason !== undefined) {
    status('controls-status', say(kWords.controlRefused, {reason: made.reason}), true);
    // The check of the text as it was puts the control back.
    textChanged(0);
    return;
  }
  status('controls-status', '');
  const {line} = made;
  const text = dataText();
  const own = page.lines.findLast((object) => object.keyword === keyword && object.key === key);
  if (own) {
    const {from, to} = lineSpan(text, lineStarts(text), own.line);
    page.editor.dispatch({changes: {from, to, insert: line}});
  } else {
    const end = text.includes('\r\n') ? '\r\n' : '\n';
    const before = text === '' || text.endsWith('\n') || text.endsWith('\r') ? '' : end;
    page.editor.dispatch({changes: {from: text.length, insert: before + line + end}});
  }
  // The same line again changes no text, and the text's check is still due.
  if (dataText() === text) textChanged(0);
}

function chooseKeys(keys) {
  page.keys = keys;
  for (const choice of document.querySelectorAll('input[name=keys]')) {
    choice.checked = choice.value === keys;
  }
}

// The command whose run the download is, for the note under the page.
function showCommand() {
  $('same-command').textContent = ['customizer', ...runArgs(), 'EDITFILE', 'DATAFILE'].join(' ');
}

// The code pages offered: those the module converts, the others named as not
// available here (--codepage=list says which).
async function listCodePages() {
  const listed = await page.run({args: ['--codepage=list']});
  for (const line of decoded(listed.out).split('\n')) {
    const [number, ...names] = line.split(/\s+/);
    if (!number) continue;
    const missing = line.endsWith('(this system cannot convert it)');
    const option = element('option', missing ? say(kWords.codePageMissing, {number})
                                             : `code page ${number} (${names.join(', ')})`);
    option.value = number;
    option.disabled = missing;
    $('code-page').append(option);
  }
}

// Reads the text's bytes again in the coding of `codePage`, so that no byte
// changes, and shows the edit file's settings in it.
async function changeCodePage(codePage) {
  const before = coding();
  page.codePage = codePage;
  const recoded = (text) => coding().decode(before.encode(text));
  page.editor.setState(editorState(recoded(dataText())));
  if (page.replaced !== null) page.replaced = recoded(page.replaced);
  showCommand();
  if (page.edit) {
    await takeEditBytes(page.edit.name, page.edit.bytes);
  } else {
    textChanged(0);
  }
}

async function takeEditBytes(name, bytes) {
  const shown = await page.run({put: [[name, bytes.slice()]],
                                args: ['--show', ...codePageArgs(), '--', name]});
  await page.run({remove: [name]});
  // --show ends with 1 for values that no line can give, with 2 for a refusal.
  if (shown.status === 2) {
    page.edit = null;
    $('settings').hidden = true;
    status('edit-status', say(kWords.editRefused, {name, reason: decoded(shown.err).trim()}), true);
  } else {
    page.edit = {name, bytes, shown: coding().decode(shown.out)};
    showSettings(page.edit.shown);
    $('settings').hidden = false;
    status('edit-status', say(kWords.editShown, {name, size: bytes.length}));
  }
  keep();
  await update();
  performance.mark('edit file shown');
}

async function takeDataBytes(name, bytes) {
  page.dataName = name;
  $('data-name').textContent = name;
  replaceText(coding().decode(bytes), name);
}

async function fileBytes(file) {
  return new Uint8Array(await file.arrayBuffer());
}

// A file dropped anywhere: an edit file by its size, a data file otherwise.
async function takeDropped(files) {
  for (const file of files) {
    const bytes = await fileBytes(file);
    if (bytes.length === kEditFileSize) {
      await takeEditBytes(file.name, bytes);
    } else {
      await takeDataBytes(file.name, bytes);
    }
  }
}

async function tryDemo() {
  const name = kDemoName;
  const settings = 'DEMO.DAT';
  const made = await page.run({
    put: [[name, blankImage()], [settings, kBytesAsTheyAre.encode(kDemoSettings)]],
    args: ['--', name, settings], take: [name]});
  await page.run({remove: [name, settings]});
  await takeEditBytes(name, made.files[name]);
}

function download(bytes, name) {
  const link = element('a');
  link.href = URL.createObjectURL(new Blob([bytes], {type: 'application/octet-stream'}));
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 10000);
}

function reproducingName(editName) {
  const dot = editName.lastIndexOf('.');
  return (dot > 0 ? editName.slice(0, dot) : editName) + '.DAT';
}

async function copy(text, statusId) {
  await navigator.clipboard.writeText(text);
  status(statusId, kWords.copied);
}

function editorState(text) {
  return EditorState.create({
    doc: text,
    extensions: [
      // Only LF splits the editor's lines, so that CR LF and CR stay in the
      // text as they were read (a CR shows as a marked character).
      EditorState.lineSeparator.of('\n'),
      lineNumbers(),
      lintGutter(),
      // A byte that is no part of UTF-8 text, in a code page's text, marked too.
      highlightSpecialChars({addSpecialChars: /[\udc80-\udcff]/}),
      drawSelection(),
      history(),
      keymap.of([...defaultKeymap, ...historyKeymap]),
      EditorView.contentAttributes.of({
        id: 'data-text',
        // In the Tab order as it is, and said so, for tools that look for it.
        tabindex: '0',
        'aria-label': 'Setting lines of the data file',
        'aria-describedby': 'check-summary',
      }),
      EditorView.updateListener.of((change) => {
        if (!change.docChanged) return;
        // A control's refusal is about the text before.
        status('controls-status', '');
        textChanged(kTypingPause);
      }),
    ],
  });
}

function connect() {
  for (const type of ['dragover', 'drop']) {
    document.addEventListener(type, (event) => event.preventDefault());
  }
  document.addEventListener('dragover', () => document.body.classList.add('dropping'));
  document.addEventListener('dragleave', (event) => {
    if (!event.relatedTarget) document.body.classList.remove('dropping');
  });
  document.addEventListener('drop', (event) => {
    document.body.classList.remove('dropping');
    if (event.dataTransfer.files.length > 0) takeDropped([...event.dataTransfer.files]);
  });
  $('edit-input').addEventListener('change', async () => {
    const file = $('edit-input').files[0];
    if (file) await takeEditBytes(file.name, await fileBytes(file));
  });
  $('data-input').addEventListener('change', async () => {
    const file = $('data-input').files[0];
    if (file) await takeDataBytes(file.name, await fileBytes(file));
  });
  $('try-demo').addEventListener('click', tryDemo);
  buildControls(controlChanged);
  for (const choice of document.querySelectorAll('input[name=keys]')) {
    choice.addEventListener('change', () => {
      page.keys = choice.value;
      showCommand();
      textChanged(0);
    });
  }
  $('code-page').addEventListener('change', () => changeCodePage($('code-page').value));
  $('edit-settings').addEventListener('click', () => {
    replaceText(page.edit.shown, say('the settings of {name}', {name: page.edit.name}));
    page.editor.focus();
  });
  $('undo').addEventListener('click', () => {
    page.editor.setState(editorState(page.replaced));
    page.replaced = null;
    $('undo').hidden = true;
    status('replace-status', '');
    textChanged(0);
  });
  $('forget').addEventListener('click', () => {
    forgetWork();
    status('kept-status', kWords.forgotten);
  });
  $('download-edit').addEventListener('click', () => download(page.offered.edit, page.offered.name));
  $('download-data').addEventListener(
      'click', () => download(page.offered.data, reproducingName(page.offered.name)));
  $('copy-diff').addEventListener('click', () => copy($('diff').textContent, 'copy-status'));
  $('copy-settings').addEventListener('click', () => copy(page.edit.shown, 'copy-status'));
}

// Served over http, the page can be installed and works offline; opened from
// the disk it has neither (there, a manifest is an error in the console).
function offerInstalling() {
  if (!location.protocol.startsWith('http')) return;
  const manifest = element('link');
  manifest.rel = 'manifest';
  manifest.href = 'manifest.webmanifest';
  document.head.append(manifest);
  navigator.serviceWorker?.register('service-worker.js');
}

async function start() {
  offerInstalling();
  page.run = await startProgram();
  performance.mark('module ready');
  await listCodePages();
  const kept = keptWork();
  chooseKeys(kept?.keys ?? '');
  page.codePage = kept?.codePage ?? '';
  $('code-page').value = page.codePage;
  showCommand();
  page.dataName = kept?.dataName ?? kDefaultDataName;
  $('data-name').textContent = page.dataName;
  page.editor = new EditorView({parent: $('data-editor'), state: editorState(kept?.dataText ?? '')});
  window.dataEditor = page.editor;
  // The program as the page runs it, for the page's checks.
  window.programRun = page.run;
  connect();
  if (kept?.edit) {
    await takeEditBytes(kept.edit.name, kept.edit.bytes);
  } else {
    await update();
  }
  document.body.dataset.ready = 'true';
}

start();
