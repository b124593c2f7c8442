// ConsoleWriter: every character the program shows goes through here. It keeps
// the console's column so that output wraps by itself after 80 columns, Tab can
// find the next stop and a number moves to a new line when it would not fit.
#pragma once

#include <cstdint>
#include <string_view>

#include "os/system.h"

class ConsoleWriter {
 public:
  static constexpr unsigned kLineWidth = 80;

  explicit ConsoleWriter(SystemServices& system) : system_(system) {}

  // Sends one byte. A printable byte (0x20 and up) advances the column, and the
  // 80th of a line is followed by CR LF; CR sets the column to 0, BS takes one
  // off (never below 0), LF leaves it alone. Any other control byte goes to a pipe
  // or a file as it is, leaving the column alone; at a terminal it is shown as the
  // DOS code page's character for it (as UTF-8 where the terminal's characters
  // are UTF-8, else as "?") and takes one column, as on the old screen.
  void put(std::uint8_t byte);
  // CR LF.
  void newLine();
  // Every byte of `text`.
  void print(std::string_view text);
  // Blanks up to the next multiple of 8; at least one.
  void tab();
  // The column is 0 again, without output (the line input has put a CR itself).
  void resetColumn() { column_ = 0; }
  // Exactly four upper-case hexadecimal digits, nothing after them.
  void printHexWord(std::uint16_t value);
  // A sign position (blank or minus), the decimal digits, and a blank when it fits
  // on the line; a text that would not fit starts a new line first.
  void printNumber(std::int16_t value);

  unsigned column() const { return column_; }

 private:
  // The control bytes that the writer acts on: CR, LF and BS.
  static bool actsOn(std::uint8_t byte);
  // One column on; after the 80th a new line.
  void advance();

  SystemServices& system_;
  unsigned column_ = 0;
};
