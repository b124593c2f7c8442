#include "customizer/setting_values.h"

namespace {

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

std::optional<int> hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return std::nullopt;
}

namespace {
constexpr std::string_view kNoValue = "no value after \"=\"";
constexpr std::string_view kNoEquals = "no \"=\" after the keyword";
}  // namespace

std::optional<std::string_view> rawValue(std::string_view rest) {
  const std::size_t equals = rest.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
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

std::uint8_t digitValue(char c) {
  return static_cast<std::uint8_t>(code(c) - 0x30);
}

std::optional<Number> numberValue(std::string_view value) {
  std::size_t next = 0;
  Number number{0, false, {}};
  if (value.front() == '&') {
    for (next = 1; next < value.size() && hexDigit(value[next]); ++next) {
      number.wider = number.wider || (number.value >> 12) != 0;
      number.value = static_cast<std::uint16_t>(number.value << 4 | *hexDigit(value[next]));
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
  if (next < value.size() && value[next] != ';' && code(value[next]) > 0x20) return std::nullopt;
  number.text = value.substr(0, next);
  return number;
}

std::string hexNumber(unsigned value, int digits) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text = "&";
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4)
    text += kDigits[(value >> shift) & 0xF];
  return text;
}

std::string quoted(std::string_view text) {
  return "\"" + std::string(text) + "\"";
}

std::string joined(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (const std::string_view part : parts)
    text += part;
  return text;
}
