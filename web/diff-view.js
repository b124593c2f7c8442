// The change a run would make: --diff's unified diff, each line coloured by
// what it is (a removed setting, an added one, a heading).

const $ = (id) => document.getElementById(id);

function kindOf(line) {
  if (line.startsWith('---') || line.startsWith('+++') || line.startsWith('@@')) return 'heading';
  if (line.startsWith('-')) return 'removed';
  if (line.startsWith('+')) return 'added';
  return '';
}

// Shows `text` (--diff's output, or nothing) under the status `words`.
export function showDiff(text, words, refused = false) {
  const diff = $('diff');
  diff.replaceChildren();
  const lines = text === '' ? [] : text.replace(/\n$/, '').split('\n');
  for (const line of lines) {
    const row = document.createElement('span');
    row.textContent = `${line}\n`;
    row.className = kindOf(line);
    diff.append(row);
  }
  $('diff-status').textContent = words;
  $('diff-status').classList.toggle('refused', refused);
  $('copy-diff').hidden = text === '';
}
