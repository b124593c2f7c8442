// The page: an edit file and a data file chosen, dropped or typed, and for each
// change the program's own runs on them: --show for the settings, --check for the
// diagnostics, --diff for the change, and the run itself for the file to download.
// What the page shows of a setting it reads from --show's lines.
'use strict';

const kDefaultDataName = 'SETTINGS.DAT';
// The colours of the editor's text screen, by the four bits of a foreground or a
// background.
const kPalette = [
  '#000000', '#0000aa', '#00aa00', '#00aaaa', '#aa0000', '#aa00aa', '#aa5500', '#aaaaaa',
  '#555555', '#5555ff', '#55ff55', '#55ffff', '#ff5555', '#ff55ff', '#ffff55', '#ffffff',
];
// A colour's value as --show writes it: its byte, and the colours' names.
const kShownColour = /^&([0-9A-F]{2}) ; (.*)$/;
const kKeyLine = /^(s?f)(\d+)$/;
// A --check line about one line of the file: NAME:LINE: error|warning: TEXT.
const kLineDiagnostic = /^(.*?):(\d+): (error|warning): (.*)$/;

const $ = (id) => document.getElementById(id);

const page = {
  runs: null,
  // The edit file: its name, its bytes as chosen, and --show's run on them.
  edit: null,
  // The data file's name, and its bytes as chosen until its text is edited.
  dataName: kDefaultDataName,
  dataBytes: null,
  // What a download gives: the customised edit file and --show's text of it.
  customised: null,
  reproducing: null,
};

function element(tag, text, className) {
  const node = document.createElement(tag);
  if (text !== undefined) node.textContent = text;
  if (className) node.className = className;
  return node;
}

function textLines(text) {
  const lines = text.split('\n');
  if (lines[lines.length - 1] === '') lines.pop();
  return lines;
}

// --show's line split into its keyword and its value; a comment about a value
// that cannot be set gives that comment as `note`.
function shownSetting(line) {
  if (line.startsWith('; ')) {
    const colon = line.indexOf(':');
    return {keyword: line.slice(2, colon), note: line.slice(colon + 2)};
  }
  const equals = line.indexOf('=');
  const keyword = line.slice(0, equals).trimEnd();
  const value = line.slice(equals + 1);
  // Key strings and key names keep their blanks; other values stand after "= ".
  const raw = kKeyLine.test(keyword) || keyword === 'fkname';
  return {keyword, value: raw ? value : value.trim()};
}

function colourCell(hex, name) {
  const byte = parseInt(hex, 16);
  const cell = element('td');
  const swatch = element('span', 'Sample', 'swatch');
  swatch.style.color = kPalette[byte & 0x0f];
  swatch.style.backgroundColor = kPalette[(byte >> 4) & 0x07];
  cell.append(element('code', `&${hex}`), ' ', swatch, ` ${name}`);
  return cell;
}

function valueCell(setting) {
  if (setting.note !== undefined) return element('td', `cannot be set: ${setting.note}`, 'note');
  const colour = kShownColour.exec(setting.value);
  if (colour) return colourCell(colour[1], colour[2]);
  const cell = element('td');
  cell.append(element('code', setting.value, setting.keyword === 'fkname' ? 'key-names' : ''));
  if (setting.keyword === 'wwrap' && setting.value === '0') cell.append(' (off)');
  return cell;
}

function showSettings(shownText) {
  const tables = {'': $('setting-table'), f: $('f-keys'), sf: $('sf-keys')};
  for (const table of Object.values(tables)) table.tBodies[0].replaceChildren();
  // The first line is the comment with the file's name.
  for (const line of textLines(shownText).slice(1)) {
    const setting = shownSetting(line);
    const key = kKeyLine.exec(setting.keyword);
    const row = element('tr');
    row.dataset.keyword = setting.keyword;
    row.append(element('th', setting.keyword), valueCell(setting));
    row.firstChild.scope = 'row';
    tables[key ? key[1] : ''].tBodies[0].append(row);
  }
  for (const keys of [tables.f, tables.sf]) {
    if (keys.tBodies[0].rows.length > 0) continue;
    const none = element('td', 'no key holds a string');
    none.colSpan = 2;
    keys.tBodies[0].append(element('tr'));
    keys.tBodies[0].rows[0].append(none);
  }
  $('settings').hidden = false;
}

async function fileBytes(file) {
  return new Uint8Array(await file.arrayBuffer());
}

async function takeEditFile(file) {
  const bytes = await fileBytes(file);
  page.runs.putFile(file.name, bytes);
  const shown = page.runs.run(['--show', '--', file.name]);
  page.runs.removeFile(file.name);
  if (shown.status === 2) {
    page.edit = null;
    $('settings').hidden = true;
    $('edit-status').textContent = `Refused: ${shown.err.trim()}`;
    $('edit-status').className = 'refused';
  } else {
    page.edit = {name: file.name, bytes, shown};
    showSettings(shown.out);
    $('edit-status').textContent = `${file.name}: ${bytes.length} bytes, its settings below.`;
    $('edit-status').className = '';
  }
  update();
  performance.mark('edit file shown');
}

async function takeDataFile(file) {
  const bytes = await fileBytes(file);
  page.dataName = file.name;
  page.dataBytes = bytes;
  $('data-name').textContent = file.name;
  $('data-text').value = new TextDecoder().decode(bytes);
  update();
}

function dataBytes() {
  return page.dataBytes ?? new TextEncoder().encode($('data-text').value);
}

// --check's lines beside the lines they are about, and all of them in a list.
function showDiagnostics(checked, lineCount) {
  const beside = Array.from({length: lineCount}, () => []);
  const list = $('diagnostics');
  list.replaceChildren();
  const lines = textLines(checked.out + checked.err);
  const textLinesOfData = $('data-text').value.split('\n');
  for (const line of lines.slice(0, checked.status === 2 ? lines.length : -1)) {
    const match = kLineDiagnostic.exec(line);
    const item = element('li', line, match ? match[3] : 'error');
    list.append(item);
    if (!match) continue;
    const number = Number(match[2]);
    // The text after the reason is the line itself, which stands beside it already.
    const echo = `: ${textLinesOfData[number - 1] ?? ''}`;
    const text = match[4].endsWith(echo) ? match[4].slice(0, -echo.length) : match[4];
    if (number <= lineCount) beside[number - 1].push({kind: match[3], text: `${match[3]}: ${text}`});
  }
  const summary = checked.status === 2 ? '' : lines[lines.length - 1] ?? '';
  $('check-summary').textContent = summary;
  $('check-summary').className = checked.status === 0 ? '' : 'refused';
  const notes = document.querySelector('.editor .notes');
  notes.replaceChildren(...beside.map((found) => {
    const row = element('div', found.map((note) => note.text).join('; ') || '\u00a0');
    row.title = row.textContent;
    if (found.length) row.className = found.some((note) => note.kind === 'error') ? 'error' : 'warning';
    return row;
  }));
  document.querySelector('.editor .line-numbers').replaceChildren(
      ...beside.map((_, i) => element('div', String(i + 1))));
}

function offerDownloads(offered) {
  $('download-edit').disabled = !offered;
  $('download-data').disabled = !offered;
}

function showDiff(text, status) {
  $('diff').textContent = text;
  $('diff-status').textContent = status;
}

// Runs --check on the data file and, with an edit file, --diff, the run itself on
// a copy of it and --show of what it wrote, and shows what they say.
function update() {
  const runs = page.runs;
  const dataName = page.dataName;
  runs.putFile(dataName, dataBytes());
  const checked = runs.run(['--check', '--', dataName]);
  showDiagnostics(checked, $('data-text').value.split('\n').length);
  page.customised = null;
  page.reproducing = null;
  offerDownloads(false);
  if (!page.edit) {
    showDiff('', 'Choose an edit file to see the change.');
  } else if (checked.status !== 0) {
    showDiff('', 'A run would refuse this data file and change nothing.');
  } else {
    const editName = page.edit.name;
    runs.putFile(editName, page.edit.bytes);
    const diff = runs.run(['--diff', '--', editName, dataName]);
    showDiff(diff.out, diff.status === 0 ? 'The run would change no setting.'
                                         : 'The run would change these lines of --show:');
    const applied = runs.run(['--', editName, dataName]);
    if (applied.status === 0) {
      page.customised = runs.takeFile(editName);
      page.reproducing = runs.run(['--show', '--', editName]).outBytes;
      offerDownloads(true);
    } else {
      showDiff(applied.out + applied.err, `The run would fail (exit status ${applied.status}).`);
    }
    runs.removeFile(editName);
  }
  runs.removeFile(dataName);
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

// A drop zone and its file input give their file to `take`.
function acceptFiles(zone, input, take) {
  input.addEventListener('change', () => input.files[0] && take(input.files[0]));
  zone.addEventListener('dragover', (event) => {
    event.preventDefault();
    zone.classList.add('over');
  });
  zone.addEventListener('dragleave', () => zone.classList.remove('over'));
  zone.addEventListener('drop', (event) => {
    event.preventDefault();
    zone.classList.remove('over');
    if (!event.dataTransfer.files[0]) return;
    // The chooser no longer names the file in use.
    input.value = '';
    take(event.dataTransfer.files[0]);
  });
}

function connect() {
  // A file dropped beside a drop zone is not opened in the page's place.
  for (const type of ['dragover', 'drop']) {
    document.addEventListener(type, (event) => event.preventDefault());
  }
  acceptFiles($('edit-drop'), $('edit-input'), takeEditFile);
  acceptFiles($('data-drop'), $('data-input'), takeDataFile);
  let pending = 0;
  $('data-text').addEventListener('input', () => {
    page.dataBytes = null;
    clearTimeout(pending);
    pending = setTimeout(update, 150);
  });
  $('data-text').addEventListener('scroll', () => {
    for (const column of document.querySelectorAll('.editor .line-numbers, .editor .notes'))
      column.scrollTop = $('data-text').scrollTop;
  });
  $('edit-settings').addEventListener('click', () => {
    $('data-text').value = page.edit.shown.out;
    page.dataBytes = null;
    update();
    $('data-text').focus();
  });
  $('download-edit').addEventListener('click', () => download(page.customised, page.edit.name));
  $('download-data').addEventListener(
      'click', () => download(page.reproducing, reproducingName(page.edit.name)));
}

CustomizerRuns.load().then((runs) => {
  page.runs = runs;
  connect();
  update();
  document.body.dataset.ready = 'true';
  performance.mark('module ready');
});
