/*
 * Finds a code page by number or name in a fixed table and converts text between it and UTF-8 one
 * character at a time. ASCII is copied directly and the rest goes to the system's conversion,
 * whose answers are checked by converting them back: encoding uses decoding for this, and decoding
 * asks whether its result can be written again. Encoding stops at the first character it must
 * refuse and says where and why.
 */
#include "runtime/code_page.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>

#include "os/text/ascii_case.h"
#include "os/text/utf8.h"

namespace {

// The blank after the last name matters: findCodePage would get npos from its search without it,
// and npos + 1 is 0, so an unknown name would make it start over for ever.
constexpr std::array<CodePage, 9> kCodePages = {{
    {437, "cp437 ibm437 "},
    {850, "cp850 ibm850 "},
    {852, "cp852 ibm852 "},
    {857, "cp857 ibm857 "},
    {860, "cp860 ibm860 "},
    {863, "cp863 ibm863 "},
    {865, "cp865 ibm865 "},
    {866, "cp866 ibm866 "},
    {932, "cp932 shift_jis sjis ms932 windows-31j ", true},
}};

constexpr std::string_view kNotInCodePage = "\"{}\" is not in code page {}";
constexpr std::string_view kNotUtf8 = "the byte &{:02X} is not part of a UTF-8 character";

std::uint8_t byteAt(std::string_view text, std::size_t at) {
  return static_cast<std::uint8_t>(text[at]);
}

// A name's characters as they are compared: lower case, and "-" as "_".
char folded(char c) {
  return c == '-' ? '_' : text::asciiLower(c);
}

// Both sides are folded, since the table itself holds "windows-31j" with "-" and "shift_jis" with
// "_".
bool sameName(std::string_view given, std::string_view name) {
  return std::equal(given.begin(), given.end(), name.begin(), name.end(),
                    [](char a, char b) { return folded(a) == folded(b); });
}

// The number must take up the whole of the text: "437x" stops before the "x" and "" is an error,
// so neither matches.
bool isNumberOf(std::string_view given, const CodePage& page) {
  int number = 0;
  const auto [end, error] = std::from_chars(given.data(), given.data() + given.size(), number);
  return error == std::errc() && end == given.data() + given.size() && number == page.number;
}

// The gap between the two ranges holds single-byte characters, such as 0xB1, a half-width katakana
// in 932.
bool beginsPair(const CodePage& page, std::uint8_t byte) {
  return page.doubleByte && ((byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC));
}

}  // namespace

std::span<const CodePage> codePages() {
  return kCodePages;
}

const CodePage* findCodePage(std::string_view name) {
  for (const CodePage& page : kCodePages) {
    if (isNumberOf(name, page)) return &page;
    for (std::size_t at = 0; at < page.names.size();) {
      const std::size_t end = page.names.find(' ', at);
      if (sameName(name, page.names.substr(at, end - at))) return &page;
      at = end + 1;
    }
  }
  return nullptr;
}

std::string unencodableReason(const Unencodable& refusal, const CodePage& page) {
  if (refusal.kind == Unencodable::Kind::notUtf8) {
    return fmt::format(kNotUtf8, byteAt(refusal.text, 0));
  }
  return fmt::format(kNotInCodePage, refusal.text, page.number);
}

CodePageText::Encoded CodePageText::encode(std::string_view utf8) const {
  Encoded encoded;
  for (std::size_t at = 0; at < utf8.size();) {
    if (byteAt(utf8, at) < 0x80) {
      encoded.bytes += utf8[at++];
      continue;
    }
    const std::size_t length = text::wellFormedUtf8Length(utf8, at);
    if (length == 0) {
      // The refusal's text is a view into the caller's string, so that string must outlive it.
      // Only the first bad byte is reported: "x" followed by C0 80 gives position 1 and the byte
      // C0.
      encoded.refused = Unencodable{Unencodable::Kind::notUtf8, at, utf8.substr(at, 1)};
      return encoded;
    }
    const std::string_view character = utf8.substr(at, length);
    const std::optional<std::string> bytes = conversion_->fromUtf8(character);
    // Read back, the bytes must be this one character: a system may give a
    // look-alike, or an ASCII stand-in.
    const bool exact = bytes && !bytes->empty() && [&] {
      // For example, a full-width backslash turned into the plain "\" reads back as ASCII and
      // differs from what was asked, so it is refused. The length test also refuses bytes that
      // hold more than one character.
      const DecodedCharacter back = decodeCharacter(*bytes, 0);
      return back.length == bytes->size() && back.utf8 == character;
    }();
    if (!exact) {
      encoded.refused = Unencodable{Unencodable::Kind::notInCodePage, at, character};
      return encoded;
    }
    encoded.bytes += *bytes;
    at += length;
  }
  return encoded;
}

std::size_t CodePageText::characterLength(std::string_view bytes, std::size_t at) const {
  // Only the first byte decides; whether the pair is a character at all is left to
  // decodeCharacter. The position must lie inside the text, as it is not checked.
  return beginsPair(*page_, byteAt(bytes, at)) && at + 1 < bytes.size() ? 2 : 1;
}

DecodedCharacter CodePageText::decodeCharacter(std::string_view bytes, std::size_t at) const {
  const std::size_t length = characterLength(bytes, at);
  if (byteAt(bytes, at) < 0x80) return {std::string(1, bytes[at]), 1};
  std::optional<std::string> utf8 = conversion_->toUtf8(bytes.substr(at, length));
  // Only a character that can be written back counts as one: Emscripten's C
  // library reads pairs of 932 that it cannot write.
  if (utf8 && !conversion_->fromUtf8(*utf8)) utf8.reset();
  // The length is given even when there is no character, so that a caller can step over the bytes.
  return {std::move(utf8), length};
}

std::optional<CodePageText> openCodePageText(SystemServices& system, const CodePage& page) {
  std::unique_ptr<CodePageConversion> conversion = system.openCodePage(page.number);
  if (!conversion) return std::nullopt;
  // The result keeps a pointer to the page, which must outlive it; the entries of the table do.
  return CodePageText(page, std::move(conversion));
}
