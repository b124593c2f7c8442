/*
 * Parses what follows a keyword on a line: the "=", the blanks after it, then a digit or a number.
 * valueStart builds on rawValue, and numberValue needs the nonempty view it gives, as it reads the
 * first character unchecked. The views point into the caller's line, which must outlive them.
 */
#include "customizer/setting_values.h"

#include "os/text/hex_digits.h"

namespace {

// Where char is signed, bytes from 0x80 up would be negative and pass for blanks in the
// comparisons below.
unsigned char code(char c) {
  return static_cast<unsigned char>(c);
}

}  // namespace

bool isSkippedBeforeValue(char c) {
  return code(c) >= 0x01 && code(c) <= 0x20;
}

bool isDecimalDigit(char c) {
  return c >= '0' && c <= '9';
}

namespace {
constexpr std::string_view kNoValue = "no value after \"=\"";
constexpr std::string_view kNoEquals = "no \"=\" after the keyword";
}  // namespace

std::optional<std::string_view> rawValue(std::string_view rest) {
  const std::size_t equals = rest.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
  // Only the first "=" divides: "=a=b" gives "a=b", and "=" alone gives an empty value, not
  // nullopt.
  return rest.substr(equals + 1);
}

std::optional<std::string_view> valueStart(std::string_view rest) {
  std::optional<std::string_view> value = rawValue(rest);
  if (!value) return std::nullopt;
  while (!value->empty() && isSkippedBeforeValue(value->front())) {
    value->remove_prefix(1);
  }
  if (value->empty()) return std::nullopt;
  return value;
}

std::string missingValue(std::string_view rest) {
  return std::string(rawValue(rest) ? kNoValue : kNoEquals);
}

// Wraps below "0": "/" is 0x2F and gives 0xFF.
std::uint8_t digitValue(char c) {
  return static_cast<std::uint8_t>(code(c) - 0x30);
}

std::optional<Number> numberValue(std::string_view value) {
  std::size_t next = 0;
  Number number{0, false, {}};
  if (value.front() == '&') {
    for (next = 1; next < value.size() && text::hexDigitValue(value[next]); ++next) {
      // Tested before the shift drops the top digit: &12345 ends as 0x2345 with wider set, while
      // leading zeros never set it.
      number.wider = number.wider || (number.value >> 12) != 0;
      number.value =
          static_cast<std::uint16_t>(number.value << 4 | *text::hexDigitValue(value[next]));
    }
    if (next == 1) return std::nullopt;
  } else {
    if (!isDecimalDigit(value.front())) return std::nullopt;
    number.value = static_cast<std::uint16_t>(value.front() - '0');
    next = 1;
    if (next < value.size() && isDecimalDigit(value[next])) {
      number.value = static_cast<std::uint16_t>(number.value * 10 + (value[next] - '0'));
      ++next;
    }
  }
  // Two decimal digits at most are read, so "120" stops at its "0" and is refused here.
  if (next < value.size() && value[next] != ';' && code(value[next]) > 0x20) return std::nullopt;
  number.text = value.substr(0, next);
  return number;
}

std::string hexNumber(unsigned value, int digits) {
  std::string number = "&";
  // Highest digit first: 120 in two digits gives 7, then 8, so "&78".
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4)
    number += text::hexDigit(value >> shift);
  return number;
}
