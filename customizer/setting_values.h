// How the values of setting lines are read, and what a line came to.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// What interpreting one setting line came to. An overflow is an error line whose
// key string did not fit into its area.
enum class LineOutcome { accepted, error, overflow };

// The outcome of one line with a short note for --check: for an error line the
// reason, naming what the line must hold; for an accepted line a warning when it
// rarely means what it says, else nothing. The dialogue shows no note.
struct LineResult {
  LineOutcome outcome;
  std::string note;
};

inline LineResult accepted(std::string warning = {}) {
  return {LineOutcome::accepted, std::move(warning)};
}
inline LineResult refused(std::string reason) {
  return {LineOutcome::error, std::move(reason)};
}

// The value after the first "=" of `rest`, from its first character above 0x20.
// Nothing when there is no "=" or nothing follows the blanks and control
// characters after it.
std::optional<std::string_view> valueStart(std::string_view rest);

// Everything after the first "=" of `rest`, blanks included. Nothing without "=".
std::optional<std::string_view> rawValue(std::string_view rest);

// Why valueStart found no value in `rest`.
std::string missingValue(std::string_view rest);
// A character that Value start passes over: codes 0x01 to 0x20.
bool isSkippedBeforeValue(char c);

bool isDecimalDigit(char c);

// The digit value of a character: its code minus 0x30, as a byte.
std::uint8_t digitValue(char c);

struct Number {
  std::uint16_t value;    // kept in 16 bits: of a longer hexadecimal number the last four digits
  bool wider;             // the number as typed does not fit in 16 bits
  std::string_view text;  // the number as typed
};

// A number at the start of `value`: "&" and hexadecimal digits, kept in 16 bits,
// or one or two decimal digits. It must be followed by ";", a character of 0x20
// or less, or the end of the line. Nothing when the value is no such number.
std::optional<Number> numberValue(std::string_view value);

// `value` as the data file writes a hexadecimal number: "&" and `digits`
// upper-case digits.
std::string hexNumber(unsigned value, int digits);
