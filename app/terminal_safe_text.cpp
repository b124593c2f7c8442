#include "app/terminal_safe_text.h"

#include <fmt/format.h>

#include "os/text/hex_digits.h"
#include "os/text/utf8.h"

namespace {

// An echo longer than kLongestEcho characters is cut after kEchoKept of them.
constexpr std::size_t kLongestEcho = 80;
constexpr std::size_t kEchoKept = 70;
constexpr std::string_view kEchoCut = "{}... ({} more)";

void addHex(std::string& out, unsigned char byte) {
  out += "\\x";
  out += text::hexDigit(byte >> 4);
  out += text::hexDigit(byte);
}

}  // namespace

std::string terminalSafe(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte < 0x20 || byte == 0x7F) {
      out += '^';
      out += static_cast<char>(byte ^ 0x40);
      ++at;
      continue;
    }
    if (byte < 0x80) {
      out += text[at++];
      continue;
    }
    const std::size_t length = text::wellFormedUtf8Length(text, at);
    // U+0080 to U+009F are C1 controls: 0xC2 and a second byte below 0xA0.
    const bool control =
        length == 2 && byte == 0xC2 && static_cast<unsigned char>(text[at + 1]) < 0xA0;
    if (length == 0 || control) {
      for (std::size_t i = 0; i < (control ? 2u : 1u); ++i)
        addHex(out, static_cast<unsigned char>(text[at + i]));
      at += control ? 2 : 1;
      continue;
    }
    out.append(text.substr(at, length));
    at += length;
  }
  return out;
}

std::string echoed(std::string_view text) {
  // The byte at which each character starts, as far as the cut needs.
  std::size_t characters = 0, cut = text.size();
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text::isUtf8Continuation(static_cast<unsigned char>(text[at]))) continue;
    if (characters == kEchoKept) cut = at;
    ++characters;
  }
  if (characters <= kLongestEcho) return terminalSafe(text);
  return fmt::format(kEchoCut, terminalSafe(text.substr(0, cut)), characters - kEchoKept);
}
