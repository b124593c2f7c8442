// The page's two codings of a data file's bytes as the editor's text: each
// table's bytes decoded and encoded again are the bytes they were, and decode
// to the text given.
//
// usage: node check_byte_text.mjs
//
// Each case is reported on a line of its own; the exit status is 1 when any
// failed.
import {kBytesAsTheyAre, kUtf8} from '../../web/byte-text.js';

const every = Uint8Array.from({length: 256}, (_, i) => i);
const utf8 = (text) => new TextEncoder().encode(text);

// [coding's name, coding, case, bytes, the text they decode to (or null: not checked)]
const cases = [
  ['bytes', kBytesAsTheyAre, 'every byte', every, String.fromCharCode(...every)],
  ['bytes', kBytesAsTheyAre, 'UTF-8 stays bytes', utf8('Ä'), '\u00c3\u0084'],
  ['UTF-8', kUtf8, 'characters of 1 to 4 bytes', utf8('f1 =Äタ😀\r\n'), 'f1 =Äタ😀\r\n'],
  // U+10080 is the pair D800 DC80: its second half is no escaped byte.
  ['UTF-8', kUtf8, 'a pair whose low half is in the escapes\' range', utf8('\u{10080}'), '\u{10080}'],
  ['UTF-8', kUtf8, 'every byte, those of no character escaped', every, null],
  ['UTF-8', kUtf8, 'a lone byte above 0x7F', Uint8Array.of(0x66, 0x8e, 0x0a), 'f\udc8e\n'],
  ['UTF-8', kUtf8, 'a character cut short at the end', Uint8Array.of(0xe3, 0x82), '\udce3\udc82'],
  ['UTF-8', kUtf8, 'a surrogate and an overlong form', Uint8Array.of(0xed, 0xa0, 0x80, 0xc0, 0xaf),
   '\udced\udca0\udc80\udcc0\udcaf'],
  ['UTF-8', kUtf8, 'past U+10FFFF', Uint8Array.of(0xf4, 0x90, 0x80, 0x80), '\udcf4\udc90\udc80\udc80'],
  ['UTF-8', kUtf8, 'an escaped byte after a character of 4 bytes', Uint8Array.of(0xf0, 0x9f, 0x98, 0x80, 0xff),
   '😀\udcff'],
];

let failed = 0;
for (const [codingName, coding, name, bytes, text] of cases) {
  const decoded = coding.decode(bytes);
  const encoded = coding.encode(decoded);
  const problems = [];
  if (text !== null && decoded !== text) problems.push(`decodes to ${JSON.stringify(decoded)}`);
  if (Buffer.compare(Buffer.from(encoded), Buffer.from(bytes)) !== 0) {
    problems.push(`encodes back to ${Buffer.from(encoded).toString('hex')}`);
  }
  console.log(`${problems.length ? 'FAIL' : 'ok  '} ${codingName}: ${name}`);
  for (const problem of problems) console.log(`     ${problem}`);
  if (problems.length) ++failed;
}
process.exit(failed ? 1 : 0);
