// A data file's bytes as the editor's text and back, exactly, in either of the
// two codings the page offers:
// - bytes as they are: each byte is the character of its own number (U+0000 to
//   U+00FF), so that no byte is lost to a decoding. A character typed beyond
//   U+00FF, which no byte stands for, is written as its UTF-8 bytes.
// - UTF-8, the text the program reads and writes with a code page: each byte
//   that is no part of a UTF-8 character stands as U+DC80 to U+DCFF (a lone
//   surrogate, which no UTF-8 text holds), so that it is written back as the
//   byte it was, and the program then says where the file is not UTF-8.

const kChunk = 0x2000;
const kBeyondBytes = /[^\u0000-\u00ff]/u;
// An escaped byte: a low surrogate of that range with no high one before it.
const kEscapedByte = /(?<![\ud800-\udbff])([\udc80-\udcff])/;
const kEscapeBase = 0xdc00;

function bytesToText(bytes) {
  const parts = [];
  for (let start = 0; start < bytes.length; start += kChunk) {
    parts.push(String.fromCharCode.apply(null, bytes.subarray(start, start + kChunk)));
  }
  return parts.join('');
}

function textToBytes(text) {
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

// The length of the UTF-8 character that starts at `bytes[at]`, or 0 where none
// does: the shortest form only, no surrogate, nothing past U+10FFFF.
function utf8Length(bytes, at) {
  const lead = bytes[at];
  if (lead < 0x80) return 1;
  const follows = (i) => at + i < bytes.length && (bytes[at + i] & 0xc0) === 0x80;
  if (lead >= 0xc2 && lead <= 0xdf) return follows(1) ? 2 : 0;
  if (lead >= 0xe0 && lead <= 0xef) {
    const second = bytes[at + 1];
    if ((lead === 0xe0 && second < 0xa0) || (lead === 0xed && second > 0x9f)) return 0;
    return follows(1) && follows(2) ? 3 : 0;
  }
  if (lead >= 0xf0 && lead <= 0xf4) {
    const second = bytes[at + 1];
    if ((lead === 0xf0 && second < 0x90) || (lead === 0xf4 && second > 0x8f)) return 0;
    return follows(1) && follows(2) && follows(3) ? 4 : 0;
  }
  return 0;
}

function utf8ToText(bytes) {
  try {
    return new TextDecoder('utf-8', {fatal: true}).decode(bytes);
  } catch {
    // Not all UTF-8: decoded a character at a time, the other bytes escaped.
  }
  const decoder = new TextDecoder();
  const parts = [];
  let from = 0;
  for (let at = 0; at < bytes.length;) {
    const length = utf8Length(bytes, at);
    if (length > 0) {
      at += length;
      continue;
    }
    parts.push(decoder.decode(bytes.subarray(from, at)), String.fromCharCode(kEscapeBase + bytes[at]));
    from = ++at;
  }
  parts.push(decoder.decode(bytes.subarray(from)));
  return parts.join('');
}

function textToUtf8(text) {
  const encoder = new TextEncoder();
  if (!kEscapedByte.test(text)) return encoder.encode(text);
  const parts = text.split(kEscapedByte);
  const pieces = parts.map((part, i) => (i % 2 === 1 ? Uint8Array.of(part.charCodeAt(0) - kEscapeBase)
                                                     : encoder.encode(part)));
  const bytes = new Uint8Array(pieces.reduce((sum, piece) => sum + piece.length, 0));
  let length = 0;
  for (const piece of pieces) {
    bytes.set(piece, length);
    length += piece.length;
  }
  return bytes;
}

// Each coding: `decode(bytes)` gives the text, `encode(text)` its bytes again.
export const kBytesAsTheyAre = {decode: bytesToText, encode: textToBytes};
export const kUtf8 = {decode: utf8ToText, encode: textToUtf8};
