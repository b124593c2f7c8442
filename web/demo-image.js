// A demo edit file made in the page: the blank test image (11009 bytes, a note
// saying what it is, the version word 0x0502 at 0x2776), which the program then
// customises with kDemoSettings, so that every setting holds a value a line
// can give.

const kImageSize = 11009;
const kVersionOffset = 0x2776;
const kNote = 'customizer demo image - not an editor file';

export const kDemoName = 'DEMO.ARY';
export const kDemoSettings = [
  'tab = 4', 'insert = 1', 'indent = 1', 'blink = 1',
  'color = 7', 'bcolor = &1F', 'ccolor = &4E', 'fcolor = &70', 'wwrap = 76',
  'fkname =  Help  Save  Load  Find  Next  Mark  Copy  Move  Undo  Quit',
  'f1 =dir^M', 'f2 =cls^M', 'sf1 =^[[A',
].join('\r\n') + '\r\n';

export function blankImage() {
  const image = new Uint8Array(kImageSize);
  image.set(new TextEncoder().encode(kNote));
  image.set([0x02, 0x05], kVersionOffset);
  return image;
}
