// The settings an edit file holds, read from --show's lines: the settings in a
// table, colours with a sample, the key names as the F1-F10 bar the editor
// draws, the key strings in two tables.

const $ = (id) => document.getElementById(id);

// The colours of the editor's text screen, by the four bits of a foreground or a
// background.
export const kPalette = [
  '#000000', '#0000aa', '#00aa00', '#00aaaa', '#aa0000', '#aa00aa', '#aa5500', '#aaaaaa',
  '#555555', '#5555ff', '#55ff55', '#55ffff', '#ff5555', '#ff55ff', '#ffff55', '#ffffff',
];
// A colour's value as --show writes it: its byte, and the colours' names.
const kShownColour = /^&([0-9A-F]{2}) ; (.*)$/;
const kKeyLine = /^(s?f)(\d+)$/;
const kSettingNames = {
  tab: 'Tab width',
  insert: 'Insert mode',
  indent: 'Automatic indent',
  blink: 'Blinking cursor',
  color: 'Colour (color)',
  bcolor: 'Colour (bcolor)',
  ccolor: 'Colour (ccolor)',
  fcolor: 'Colour (fcolor)',
  wwrap: 'Word wrap column',
  fkname: 'Function key names',
};
const kSwitches = new Set(['insert', 'indent', 'blink']);
const kKeyNameWidth = 6;

function element(tag, text, className) {
  const node = document.createElement(tag);
  if (text !== undefined) node.textContent = text;
  if (className) node.className = className;
  return node;
}

// --show's line split into its keyword and its value; a comment about a value
// that cannot be given gives that comment as `note`.
export function shownSetting(line) {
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

// The ten names as the editor's bar: F1 to F10, each over six characters.
function keyNameBar(names) {
  const bar = element('span', undefined, 'key-bar');
  for (let key = 0; key < 10; ++key) {
    const name = names.slice(key * kKeyNameWidth, (key + 1) * kKeyNameWidth);
    const cell = element('span', undefined, 'key-name');
    cell.append(element('b', `F${key + 1}`), element('code', name));
    bar.append(cell);
  }
  return bar;
}

function valueCell(setting) {
  if (setting.note !== undefined) return element('td', `cannot be given: ${setting.note}`, 'note');
  const colour = kShownColour.exec(setting.value);
  if (colour) return colourCell(colour[1], colour[2]);
  const cell = element('td');
  cell.append(element('code', setting.value));
  if (setting.keyword === 'fkname') cell.append(' ', keyNameBar(setting.value));
  if (kSwitches.has(setting.keyword)) cell.append(setting.value === '1' ? ' (on)' : ' (off)');
  if (setting.keyword === 'wwrap' && setting.value === '0') cell.append(' (off)');
  return cell;
}

// Shows the settings of --show's text `shown`.
export function showSettings(shown) {
  const tables = {'': $('setting-table'), f: $('f-keys'), sf: $('sf-keys')};
  for (const table of Object.values(tables)) table.tBodies[0].replaceChildren();
  const lines = shown.split('\n');
  if (lines[lines.length - 1] === '') lines.pop();
  // The first line is the comment with the file's name.
  for (const line of lines.slice(1)) {
    const setting = shownSetting(line);
    const key = kKeyLine.exec(setting.keyword);
    const row = element('tr');
    row.dataset.keyword = setting.keyword;
    const name = key ? `${key[1].toUpperCase()}${key[2]}` : kSettingNames[setting.keyword];
    const heading = element('th', name ?? setting.keyword);
    heading.scope = 'row';
    row.append(heading, valueCell(setting));
    tables[key ? key[1] : ''].tBodies[0].append(row);
  }
  for (const keys of [tables.f, tables.sf]) {
    if (keys.tBodies[0].rows.length > 0) continue;
    const none = element('td', 'no key holds a string');
    none.colSpan = 2;
    keys.tBodies[0].append(element('tr'));
    keys.tBodies[0].rows[0].append(none);
  }
}
