/*
 * Sends bytes to the console while counting the column they leave the cursor in. Everything goes
 * through put, which also starts a new line once the 80th column is filled, so the column stays
 * below 80 between calls. Tabs and numbers are laid out from that count.
 */
#include "runtime/console_writer.h"

#include <cstdlib>
#include <string>

#include "runtime/dos_characters.h"
#include "os/text/hex_digits.h"

namespace {
constexpr std::uint8_t kCr = 0x0D;
constexpr std::uint8_t kLf = 0x0A;
constexpr std::uint8_t kBackspace = 0x08;
}  // namespace

bool ConsoleWriter::actsOn(std::uint8_t byte) {
  return byte == kCr || byte == kLf || byte == kBackspace;
}

void ConsoleWriter::put(std::uint8_t byte) {
  if (isControlByte(byte) && !actsOn(byte) && system_.consoleIsTerminal()) {
    // A terminal would act on it (ESC begins a command that could rewrite the
    // screen); the old screen showed a character in its place.
    for (const char c : system_.consoleIsUtf8() ? dosCharacterUtf8(byte) : "?")
      system_.putConsole(static_cast<std::uint8_t>(c));
    // One column is counted however many bytes the UTF-8 form took; an arrow takes three.
    advance();
    return;
  }
  system_.putConsole(byte);
  if (byte >= 0x20) {
    advance();
  } else if (byte == kCr) {
    column_ = 0;
  } else if (byte == kBackspace && column_ > 0) {
    --column_;
  }
}

void ConsoleWriter::advance() {
  // This calls put again through newLine, but CR and LF do not advance, so it goes no deeper.
  if (++column_ >= kLineWidth) newLine();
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
  for (int shift = 12; shift >= 0; shift -= 4)
    put(static_cast<std::uint8_t>(text::hexDigit(value >> shift)));
}

void ConsoleWriter::printNumber(std::int16_t value) {
  // Widened to int first, because 32768, the absolute value of -32768, does not fit in 16 bits.
  const std::string text = (value < 0 ? "-" : " ") + std::to_string(std::abs(int{value}));
  const unsigned room = kLineWidth - column_;
  // The last digit fills the line and wraps by itself; a blank after it would begin the next line.
  if (room == text.size()) {
    print(text);
    return;
  }
  if (room < text.size()) newLine();
  print(text);
  put(' ');
}
