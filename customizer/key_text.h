// The text of key strings and of the key-name field as a data file writes it:
// the edit file's bytes as they stand; or, with a code page, UTF-8 whose
// characters the code page stores, one or two bytes each. The caret notation is
// read in the text as written, before it is stored, so that a byte 0x5E inside
// a character of two bytes is no caret.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/code_page.h"

// "^" and a character give the character's control code in a key string.
inline constexpr char kCaret = '^';

// A key string read from a line's raw value.
struct KeyString {
  // The bytes the area stores, without their NUL.
  std::string bytes;
  // The part of the value from the caret pair that ended it early; empty when the
  // whole value was used.
  std::string_view cut;
  // Why the value gives no key string; empty when it gives one.
  std::string refusal;
};

// A value's bytes for a field of a fixed size.
struct FieldText {
  // The field's bytes: as many as it holds, or fewer when the value is shorter.
  std::string bytes;
  // How many characters of the value they are.
  std::size_t characters = 0;
  // A character of two bytes did not fit in the field's last byte, which holds a
  // blank instead; this is that character.
  std::string_view cutCharacter;
  // How many characters of the value follow those stored.
  std::size_t charactersLeft = 0;
  // Why the value gives no bytes; empty when it gives them.
  std::string refusal;
};

// Stored bytes written back as text, or where they stop being text.
struct ShownText {
  std::string text;
  // The first byte that is no character of the code page, if one is not.
  std::optional<std::size_t> unshownAt;
};

class KeyText {
 public:
  // The bytes as they stand.
  KeyText() = default;
  // UTF-8, stored in `codePage`.
  explicit KeyText(const CodePageText& codePage) : codePage_(&codePage) {}

  // The code page, or none when the bytes stand as they are.
  const CodePageText* codePage() const { return codePage_; }
  // Whether a character may take more than one byte.
  bool countsBytesApart() const { return codePage_ != nullptr && codePage_->page().doubleByte; }

  // A raw value in caret notation: "^c" is the byte of c AND 0x1F, and a NUL made
  // so ends the string; a caret as the last character stands for itself.
  KeyString keyString(std::string_view value) const;

  // The first `size` bytes of a value, exactly as it stands (no caret notation),
  // never ending in half a character.
  FieldText fieldText(std::string_view value, std::size_t size) const;

  // Stored bytes as the data file writes them.
  ShownText shown(std::string_view bytes) const;

 private:
  const CodePageText* codePage_ = nullptr;
};
