#include "runtime/console_writer.h"

#include <cstdlib>
#include <string>

namespace {
constexpr std::uint8_t kCr = 0x0D;
constexpr std::uint8_t kLf = 0x0A;
constexpr std::uint8_t kBackspace = 0x08;
}  // namespace

void ConsoleWriter::put(std::uint8_t byte) {
  system_.putConsole(byte);
  if (byte >= 0x20) {
    if (++column_ >= kLineWidth) newLine();
  } else if (byte == kCr) {
    column_ = 0;
  } else if (byte == kBackspace && column_ > 0) {
    --column_;
  }
}

void ConsoleWriter::newLine() {
  put(kCr);
  put(kLf);
}

void ConsoleWriter::print(std::string_view text) {
  for (char c : text)
    put(static_cast<std::uint8_t>(c));
}

void ConsoleWriter::tab() {
  do {
    put(' ');
  } while (column_ % 8 != 0);
}

void ConsoleWriter::printHexWord(std::uint16_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  for (int shift = 12; shift >= 0; shift -= 4)
    put(kDigits[(value >> shift) & 0xF]);
}

void ConsoleWriter::printNumber(std::int16_t value) {
  const std::string text = (value < 0 ? "-" : " ") + std::to_string(std::abs(int{value}));
  const unsigned room = kLineWidth - column_;
  if (room == text.size()) {
    print(text);
    return;
  }
  if (room < text.size()) newLine();
  print(text);
  put(' ');
}
