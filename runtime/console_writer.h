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
  // off (never below 0); other control bytes leave it alone.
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
  SystemServices& system_;
  unsigned column_ = 0;
};
