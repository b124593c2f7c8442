// How the values of setting lines are read.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// What interpreting one setting line came to. An overflow is an error line whose
// key string did not fit into its area.
enum class LineOutcome { accepted, error, overflow };

// The value after the first "=" of `rest`, from its first character above 0x20.
// Nothing when there is no "=" or nothing follows the blanks and control
// characters after it.
std::optional<std::string_view> valueStart(std::string_view rest);

// Everything after the first "=" of `rest`, blanks included. Nothing without "=".
std::optional<std::string_view> rawValue(std::string_view rest);

// A character that Value start passes over: codes 0x01 to 0x20.
bool isSkippedBeforeValue(char c);

bool isDecimalDigit(char c);

// 0 to 15 for the characters 0 to 9, A to F and a to f; nothing for any other.
std::optional<int> hexDigit(char c);

// The digit value of a character: its code minus 0x30, as a byte.
std::uint8_t digitValue(char c);

// A number at the start of `value`: "&" and hexadecimal digits, kept in 16 bits,
// or one or two decimal digits. It must be followed by ";", a character of 0x20
// or less, or the end of the line. Nothing when the value is no such number.
std::optional<std::uint16_t> numberValue(std::string_view value);
