/*
 * Turns values from a data file into stored bytes, and stored bytes back into text. keyString and
 * fieldText walk a value one character at a time through storedCharacter, which copies a byte as
 * it stands or encodes a UTF-8 sequence in the code page; shown goes the other way with
 * decodeCharacter. A refused character ends the walk at once, and bytes may then still hold what
 * came before it, so callers must look at refusal first.
 */
#include "customizer/key_text.h"

#include <fmt/format.h>

#include <algorithm>

#include "os/text/utf8.h"

namespace {

constexpr std::string_view kNoControlCode =
    "\"^{0}\" gives no control code, as \"{0}\" takes two bytes in code page {1}";

// One character of a value as it is stored: its bytes, how much of the value it
// takes, or why it cannot be stored.
struct StoredCharacter {
  std::string bytes;
  std::size_t length = 1;
  std::string refusal;
};

StoredCharacter storedCharacter(const CodePageText* codePage, std::string_view value,
                                std::size_t at) {
  if (codePage == nullptr || static_cast<unsigned char>(value[at]) < 0x80) {
    return {std::string(1, value[at]), 1, {}};
  }
  // At least 1, so that a byte that starts no well-formed sequence still reaches encode and is
  // refused with its own reason.
  const std::size_t length = std::max<std::size_t>(text::wellFormedUtf8Length(value, at), 1);
  const CodePageText::Encoded encoded = codePage->encode(value.substr(at, length));
  if (encoded.refused) return {{}, length, unencodableReason(*encoded.refused, codePage->page())};
  return {encoded.bytes, length, {}};
}

}  // namespace

KeyString KeyText::keyString(std::string_view value) const {
  KeyString key;
  for (std::size_t at = 0; at < value.size();) {
    const bool caret = value[at] == kCaret && at + 1 < value.size();
    // Both carets of "^^" are used up here: the second is the character, and 0x5E AND 0x1F gives
    // 0x1E.
    const std::size_t from = caret ? at + 1 : at;
    const StoredCharacter character = storedCharacter(codePage_, value, from);
    if (!character.refusal.empty()) {
      key.refusal = character.refusal;
      return key;
    }
    if (!caret) {
      key.bytes += character.bytes;
    } else if (character.bytes.size() != 1) {
      // Without a code page a character is one byte, so this branch is reached only when codePage_
      // is set.
      key.refusal = fmt::format(kNoControlCode, value.substr(from, character.length),
                                codePage_->page().number);
      return key;
    } else if (const char control = static_cast<char>(character.bytes[0] & 0x1F); control != 0) {
      key.bytes += control;
    } else {
      key.cut = value.substr(at);
      return key;
    }
    at = from + character.length;
  }
  return key;
}

FieldText KeyText::fieldText(std::string_view value, std::size_t size) const {
  FieldText field;
  std::size_t at = 0;
  // A full field ends the loop before the next character is encoded, so one the code page lacks is
  // refused only if it would have been stored.
  while (at < value.size() && field.bytes.size() < size) {
    const StoredCharacter character = storedCharacter(codePage_, value, at);
    if (!character.refusal.empty()) {
      field.refusal = character.refusal;
      return field;
    }
    ++field.characters;
    if (field.bytes.size() + character.bytes.size() > size) {
      // The blank in its place is the field's last character; it is one of those left.
      field.cutCharacter = value.substr(at, character.length);
      field.bytes += ' ';
      break;
    }
    field.bytes += character.bytes;
    at += character.length;
  }
  // at still stands on a character that was cut, so it is counted here as well as in characters.
  for (; at < value.size(); ++field.charactersLeft)
    at +=
        codePage_ == nullptr ? 1 : std::max<std::size_t>(text::wellFormedUtf8Length(value, at), 1);
  return field;
}

ShownText KeyText::shown(std::string_view bytes) const {
  if (codePage_ == nullptr) return {std::string(bytes), std::nullopt};
  ShownText shown;
  for (std::size_t at = 0; at < bytes.size();) {
    const DecodedCharacter character = codePage_->decodeCharacter(bytes, at);
    if (!character.utf8) {
      shown.unshownAt = at;
      return shown;
    }
    shown.text += *character.utf8;
    at += character.length;
  }
  return shown;
}
