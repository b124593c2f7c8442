// A control for each setting, beside the text: what each would be after a run,
// from the program's own reading of the text (--check --json) and of the edit
// file (--show). A change in a control asks for its setting's line: the page
// has the program read it and write it as --get prints it.
import {kPalette, shownSetting} from './settings-view.js';

const $ = (id) => document.getElementById(id);

// The sixteen colours of the text screen, by the four bits of their number.
const kColourNames = [
  'black', 'blue', 'green', 'cyan', 'red', 'magenta', 'brown', 'light grey',
  'dark grey', 'light blue', 'light green', 'light cyan', 'light red', 'light magenta', 'yellow',
  'white',
];
const kColourBytes = ['bcolor', 'ccolor', 'fcolor'];
const kSwitches = [['insert', 'Insert mode'], ['indent', 'Automatic indent'],
                   ['blink', 'Blinking cursor']];
const kKeyCount = 10;
const kKeyNameWidth = 6;
const kKeyAreas = [['f', 'F'], ['sf', 'Shift+F']];

function element(tag, attributes = {}, ...children) {
  const node = document.createElement(tag);
  for (const [name, value] of Object.entries(attributes)) node.setAttribute(name, value);
  node.append(...children);
  return node;
}

function labelled(id, words, control, hint) {
  const row = element('div', {class: 'control'}, element('label', {for: id}, words), control);
  if (hint) row.append(element('span', {class: 'hint'}, hint));
  return row;
}

function select(id, options) {
  const node = element('select', {id});
  for (const [value, words] of options) node.append(element('option', {value}, words));
  return node;
}

const hex = (byte) => byte.toString(16).toUpperCase().padStart(2, '0');
const keyId = (area, key) => `control-${area}${key}`;

// The controls, built once; `onLine(keyword, key, line)` is called with the
// line a changed control asks for (the program writes the line itself).
export function buildControls(onLine) {
  const box = $('controls');
  const tab = select('control-tab', [['4', '4 columns'], ['8', '8 columns']]);
  tab.addEventListener('change', () => onLine('tab', null, `tab = ${tab.value}`));
  box.append(labelled('control-tab', 'Tab width', tab));
  for (const [keyword, words] of kSwitches) {
    const toggle = element('input', {type: 'checkbox', id: `control-${keyword}`});
    toggle.addEventListener('change',
                            () => onLine(keyword, null, `${keyword} = ${toggle.checked ? 1 : 0}`));
    box.append(labelled(`control-${keyword}`, words, toggle));
  }
  const color = element('input', {type: 'text', id: 'control-color', maxlength: '1', size: '2'});
  color.addEventListener('change', () => onLine('color', null, `color = ${color.value}`));
  box.append(labelled('control-color', 'Colour (color), a character', color,
                      '"7" is light grey on black'));
  for (const keyword of kColourBytes) box.append(colourControl(keyword, onLine));
  const wrap = element('input', {type: 'number', id: 'control-wwrap', min: '0', max: '255'});
  wrap.addEventListener('change', () => onLine('wwrap', null, `wwrap = ${wrap.value}`));
  box.append(labelled('control-wwrap', 'Word wrap column', wrap,
                      '0 turns word wrap off; 1 to 31 are refused'));
  box.append(keyNameControls(onLine));
  for (const [area, words] of kKeyAreas) box.append(keyControls(area, words, onLine));
}

function colourControl(keyword, onLine) {
  const id = `control-${keyword}`;
  const foreground = select(`${id}-fg`, kColourNames.map((name, i) => [String(i), name]));
  const background = select(`${id}-bg`, kColourNames.slice(0, 8).map((name, i) => [String(i), name]));
  const bit = element('input', {type: 'checkbox', id: `${id}-bit`});
  const sample = element('span', {class: 'swatch', id: `${id}-sample`}, 'Sample');
  const byte = () => (bit.checked ? 0x80 : 0) | (Number(background.value) << 4) | Number(foreground.value);
  for (const part of [foreground, background, bit]) {
    part.addEventListener('change', () => onLine(keyword, null, `${keyword} = &${hex(byte())}`));
  }
  return element('fieldset', {class: 'control colour'},
                 element('legend', {}, `Colour (${keyword})`),
                 element('label', {for: `${id}-fg`}, 'text'), foreground,
                 element('label', {for: `${id}-bg`}, 'on'), background,
                 element('label', {for: `${id}-bit`}, 'blinking or bright'), bit, ' ', sample);
}

function keyNameControls(onLine) {
  const fields = [];
  const bar = element('fieldset', {class: 'control key-bar'}, element('legend', {}, 'Function key names'));
  for (let key = 1; key <= kKeyCount; ++key) {
    const id = `control-fkname-${key}`;
    const field = element('input', {type: 'text', id, maxlength: String(kKeyNameWidth),
                                    size: String(kKeyNameWidth)});
    fields.push(field);
    bar.append(element('span', {class: 'key-name'}, element('label', {for: id}, `F${key}`), field));
    field.addEventListener('change', () => onLine('fkname', null, 'fkname =' + fields.map(
        (f) => f.value.padEnd(kKeyNameWidth).slice(0, kKeyNameWidth)).join('')));
  }
  return bar;
}

function keyControls(area, words, onLine) {
  const keys = element('fieldset', {class: 'control keys'},
                       element('legend', {}, `What ${words} keys type (^M is Enter, ^[ is Esc)`));
  for (let key = 1; key <= kKeyCount; ++key) {
    const id = keyId(area, key);
    const field = element('input', {type: 'text', id, spellcheck: 'false'});
    field.addEventListener('change', () => onLine(area, key, `${area}${key} =${field.value}`));
    keys.append(labelled(id, `${words}${key}`, field));
  }
  return keys;
}

function setValue(id, value, property = 'value') {
  const control = $(id);
  // What the visitor is typing is left alone.
  if (control === document.activeElement) return;
  control[property] = value;
}

function showColour(keyword, value) {
  const byte = parseInt(value.slice(1, 3), 16);
  if (Number.isNaN(byte)) return;
  const id = `control-${keyword}`;
  setValue(`${id}-fg`, String(byte & 0x0f));
  setValue(`${id}-bg`, String((byte >> 4) & 0x07));
  setValue(`${id}-bit`, byte >= 0x80, 'checked');
  $(`${id}-sample`).style.color = kPalette[byte & 0x0f];
  $(`${id}-sample`).style.backgroundColor = kPalette[(byte >> 4) & 0x07];
}

// Shows in each control its setting's value: that of the text's last accepted
// line of it (`lines`, --check --json's objects), else the edit file's
// (`shownEdit`, --show's text, or ''). A key holds what the text's lines give it.
export function showControls(lines, shownEdit) {
  const values = new Map();
  for (const line of shownEdit.split('\n').slice(1)) {
    if (line === '' || line.startsWith(';')) continue;
    const setting = shownSetting(line);
    if (!/^s?f\d/.test(setting.keyword)) values.set(setting.keyword, setting.value);
  }
  for (const line of lines) {
    if (line.shown === null) continue;
    const setting = shownSetting(line.shown);
    values.set(line.key === null ? line.keyword : `${line.keyword}${line.key}`, setting.value);
  }
  const value = (keyword) => values.get(keyword) ?? '';
  setValue('control-tab', value('tab'));
  for (const [keyword] of kSwitches) setValue(`control-${keyword}`, value(keyword) === '1', 'checked');
  setValue('control-color', value('color'));
  for (const keyword of kColourBytes) showColour(keyword, value(keyword));
  setValue('control-wwrap', value('wwrap'));
  const names = value('fkname');
  for (let key = 1; key <= kKeyCount; ++key) {
    setValue(`control-fkname-${key}`,
             names.slice((key - 1) * kKeyNameWidth, key * kKeyNameWidth).trimEnd());
  }
  for (const [area] of kKeyAreas) {
    for (let key = 1; key <= kKeyCount; ++key) setValue(keyId(area, key), value(`${area}${key}`));
  }
}
