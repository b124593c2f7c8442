// A data file's bytes as the editor's text and back, byte for byte: each byte
// is the character of its own number (U+0000 to U+00FF), so that no byte is
// lost to a decoding and the text writes back exactly what was read. A
// character typed beyond U+00FF, which no byte stands for, is written as its
// UTF-8 bytes.

const kChunk = 0x2000;
const kBeyondBytes = /[^\u0000-\u00ff]/u;

export function bytesToText(bytes) {
  const parts = [];
  for (let start = 0; start < bytes.length; start += kChunk) {
    parts.push(String.fromCharCode.apply(null, bytes.subarray(start, start + kChunk)));
  }
  return parts.join('');
}

export function textToBytes(text) {
  if (!kBeyondBytes.test(text)) {
    const bytes = new Uint8Array(text.length);
    for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
    return bytes;
  }
  // A character takes at most three bytes of UTF-8 for each of its UTF-16 units.
  const bytes = new Uint8Array(text.length * 3);
  const encoder = new TextEncoder();
  let length = 0;
  for (const character of text) {
    const code = character.codePointAt(0);
    if (code <= 0xff) {
      bytes[length++] = code;
    } else {
      length += encoder.encodeInto(character, bytes.subarray(length)).written;
    }
  }
  return bytes.subarray(0, length);
}
