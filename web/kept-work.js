// The visitor's work kept in this browser's local storage, on this machine only:
// the data file's text and name, the edit file's name and bytes, and the choices
// for the keys and the code page, so that a reload finds them again. A text too
// large for the storage is not kept.

const kKey = 'customizer-work';
// Browsers keep some five million bytes for a page, its text counted in UTF-16.
const kLargestKept = 2000000;

// The work kept, or null: {dataName, dataText, edit: {name, bytes} or null,
// keys, codePage}.
export function keptWork() {
  try {
    const kept = JSON.parse(localStorage.getItem(kKey));
    if (!kept) return null;
    const edit = kept.edit && {
      name: kept.edit.name,
      bytes: Uint8Array.from(atob(kept.edit.bytes), (c) => c.charCodeAt(0)),
    };
    return {dataName: kept.dataName, dataText: kept.dataText, edit, keys: kept.keys ?? '',
            codePage: kept.codePage ?? ''};
  } catch {
    return null;
  }
}

// Keeps `work`; returns whether it fitted.
export function keepWork(work) {
  const edit = work.edit && {
    name: work.edit.name,
    bytes: btoa(String.fromCharCode.apply(null, work.edit.bytes)),
  };
  try {
    if (work.dataText.length > kLargestKept) throw new RangeError('too large to keep');
    localStorage.setItem(kKey, JSON.stringify({dataName: work.dataName, dataText: work.dataText, edit,
                                               keys: work.keys, codePage: work.codePage}));
    return true;
  } catch {
    localStorage.removeItem(kKey);
    return false;
  }
}

export function forgetWork() {
  localStorage.removeItem(kKey);
}
