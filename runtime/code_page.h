// The DOS code pages in which the editor's text can be written, and the rules for
// text in them. The bytes below 0x80 are ASCII in every one of them and stand for
// themselves ("\" and "~" too); the system converts the characters from 0x80 up
// (in 932 also its pairs of bytes), and a character that a code page lacks is
// refused, never replaced by a stand-in.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "os/code_page_conversion.h"
#include "os/system.h"

struct CodePage {
  int number;
  // The names it is known by besides its number, in lower case, each followed
  // by a blank.
  std::string_view names;
  // The bytes 0x81 to 0x9F and 0xE0 to 0xFC begin a character of two bytes.
  bool doubleByte = false;
};

// Every code page the program offers, by number.
std::span<const CodePage> codePages();

// The code page called `name`: its number ("437") or one of its names, in any
// case and with "-" for "_" ("CP437", "Shift-JIS"); none for another name.
const CodePage* findCodePage(std::string_view name);

// Why a text has no bytes in a code page: where it stops, and what stands there.
struct Unencodable {
  enum class Kind {
    // A character that the code page lacks.
    notInCodePage,
    // A byte that does not belong to a well-formed UTF-8 character.
    notUtf8,
  };
  Kind kind;
  std::size_t at;
  // The character, or the byte that is not UTF-8.
  std::string_view text;
};

// The reason as the messages give it, with the code page's number.
std::string unencodableReason(const Unencodable& refusal, const CodePage& page);

// A character of code-page text converted to UTF-8.
struct DecodedCharacter {
  // Its UTF-8, or none when its bytes are no character of the code page.
  std::optional<std::string> utf8;
  // How many bytes it takes.
  std::size_t length;
};

// Text in one code page, through the system's conversion.
class CodePageText {
 public:
  CodePageText(const CodePage& page, std::unique_ptr<CodePageConversion> conversion)
      : page_(&page), conversion_(std::move(conversion)) {}

  const CodePage& page() const { return *page_; }

  // The code page's bytes for UTF-8 text, or why it has none: its first
  // character that the code page lacks, or its first byte that is not UTF-8.
  struct Encoded {
    std::string bytes;
    std::optional<Unencodable> refused;
  };
  Encoded encode(std::string_view utf8) const;

  // The length of the character that starts at bytes[at]: 2 for a byte that
  // begins a pair, when another byte follows it; else 1.
  std::size_t characterLength(std::string_view bytes, std::size_t at) const;

  // The character that starts at bytes[at], as UTF-8; a character counts only
  // when the code page can store it again.
  DecodedCharacter decodeCharacter(std::string_view bytes, std::size_t at) const;

 private:
  const CodePage* page_;
  std::unique_ptr<CodePageConversion> conversion_;
};

// The text of `page` on `system`, or none when the system has no table for it.
std::optional<CodePageText> openCodePageText(SystemServices& system, const CodePage& page);
