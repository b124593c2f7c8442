// The page: an edit file and a data file chosen, dropped or typed, and for each
// change the program's own runs on them, in its worker: --show for the settings,
// --check for the notes on the lines, --check --json for the setting controls,
// --diff for the change, and the run itself for the file to download. No download is offered but the checked result of the
// text shown now.
import {EditorState} from '@codemirror/state';
import {EditorView, highlightSpecialChars, keymap, lineNumbers, drawSelection} from '@codemirror/view';
import {defaultKeymap, history, historyKeymap} from '@codemirror/commands';
import {lintGutter, setDiagnostics} from '@codemirror/lint';

import {bytesToText, textToBytes} from './byte-text.js';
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
};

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

// --check's lines: those about a line marked beside it, the first of them all
// listed, and its summary under the text.
function showNotes(checked, text) {
  const lines = bytesToText(checked.out).split('\n');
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
    const from = starts[number - 1];
    const end = number < starts.length ? starts[number] : text.length;
    let to = end;
    while (to > from && (text[to - 1] === '\n' || text[to - 1] === '\r')) --to;
    marks.push({from, to, severity: match[3], message: match[4]});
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
  const data = textToBytes(text);
  const dataName = page.dataName;
  const checked = await page.run({put: [[dataName, data]], args: ['--check', '--', dataName]});
  const json = await page.run({args: ['--check', '--json', '--', dataName]});
  if (!current()) return;
  showNotes(checked, text);
  page.lines = bytesToText(json.out).split('\n').filter((line) => line).map((line) => JSON.parse(line));
  showControls(page.lines, page.edit?.shown ?? '');
  if (!page.edit) {
    showDiff('', kWords.noEditFile);
  } else if (checked.status !== 0) {
    showDiff('', kWords.refused, true);
  } else {
    const editName = page.edit.name;
    const diff = await page.run({put: [[editName, page.edit.bytes.slice()]],
                                 args: ['--diff', '--keep-keys', '--', editName, dataName]});
    // Keys that the text does not name keep their strings, as --set keeps them.
    const applied = await page.run({args: ['--keep-keys', '--', editName, dataName],
                                    take: [editName]});
    if (!current()) return;
    if (applied.status !== 0) {
      showDiff('', say(kWords.failed, {status: applied.status,
                                       reason: decoded(applied.err).trim()}), true);
      delete document.body.dataset.busy;
      return;
    }
    const shown = await page.run({args: ['--show', '--', editName]});
    if (!current()) return;
    showDiff(bytesToText(diff.out), diff.status === 0 ? kWords.noChange : kWords.changes);
    offer({edit: applied.files[editName], data: shown.out, name: editName});
  }
  delete document.body.dataset.busy;
}

function keep() {
  const kept = keepWork({dataName: page.dataName, dataText: dataText(), edit: page.edit});
  status('kept-status', kept ? '' : kWords.notKept);
}

// Replaces the whole text with a new state of the editor (a change over a
// large text would cost far more to map), keeping the text replaced for the
// Undo button.
function replaceText(text, what) {
  const replaced = dataText();
  page.replaced = replaced === '' ? null : replaced;
  page.editor.setState(editorState(text));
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

// A control's `line` for `keyword` (and `key`) written over the text's last line
// of it, or after the text's last line.
function writeLine(keyword, key, line) {
  const text = dataText();
  const own = page.lines.findLast((object) => object.keyword === keyword && object.key === key);
  if (own) {
    const starts = lineStarts(text);
    const from = starts[own.line - 1];
    let to = own.line < starts.length ? starts[own.line] : text.length;
    while (to > from && (text[to - 1] === '\n' || text[to - 1] === '\r')) --to;
    page.editor.dispatch({changes: {from, to, insert: line}});
    return;
  }
  const end = text.includes('\r\n') ? '\r\n' : '\n';
  const before = text === '' || text.endsWith('\n') || text.endsWith('\r') ? '' : end;
  page.editor.dispatch({changes: {from: text.length, insert: before + line + end}});
}

async function takeEditBytes(name, bytes) {
  const shown = await page.run({put: [[name, bytes.slice()]], args: ['--show', '--', name]});
  await page.run({remove: [name]});
  // --show ends with 1 for values that no line can give, with 2 for a refusal.
  if (shown.status === 2) {
    page.edit = null;
    $('settings').hidden = true;
    status('edit-status', say(kWords.editRefused, {name, reason: decoded(shown.err).trim()}), true);
  } else {
    page.edit = {name, bytes, shown: bytesToText(shown.out)};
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
  replaceText(bytesToText(bytes), name);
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
  const made = await page.run({put: [[name, blankImage()], [settings, textToBytes(kDemoSettings)]],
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
      highlightSpecialChars(),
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
        if (change.docChanged) textChanged(kTypingPause);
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
  buildControls(writeLine);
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
  const kept = keptWork();
  page.dataName = kept?.dataName ?? kDefaultDataName;
  $('data-name').textContent = page.dataName;
  page.editor = new EditorView({parent: $('data-editor'), state: editorState(kept?.dataText ?? '')});
  window.dataEditor = page.editor;
  // The program as the page runs it, for the page's checks.
  window.programRun = page.run;
  connect();
  if (kept?.edit) {
    await takeEditBytes(kept.edit.name, kept.edit.bytes);
  } else if (kept) {
    await update();
  } else {
    await update();
  }
  document.body.dataset.ready = 'true';
}

start();
