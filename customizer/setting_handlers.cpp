#include "customizer/setting_handlers.h"

#include <fmt/format.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

namespace {

// The notes on lines, for --check.
constexpr std::string_view kTakesNumber =
    "{} takes a number: 0 to 99 or \"&\" and hex digits, then a blank or \";\"";
// After a note that refuses a decimal number of more than two digits: how to
// write it, where a byte holds it, else the range that a byte holds.
constexpr std::string_view kWriteAs = "{}; write {} as {} (0 to 255 are &00 to &FF)";
constexpr std::string_view kOverAByte = "{}; {} is over 255, and a value is 0 to 255 (&00 to &FF)";
constexpr std::string_view kOnlyFirstCharacter = "only the first character is read: \"{}\" sets {}";
constexpr std::string_view kNotADigit = "\"{}\" is not a digit: it sets {}";
constexpr std::string_view kOnlyLowByte = "only the low byte is stored: \"{}\" sets {}";
constexpr std::string_view kOver255 = "\"{}\" is over 255: the word stored is {}";
// Decimal numbers of more than two digits get a hint.
constexpr unsigned kWidestByte = 0xFF;

// The text of a digit or number value up to where a run stops looking at it.
std::string_view valueWord(std::string_view value) {
  std::size_t end = 0;
  while (end < value.size() && value[end] != ';' && static_cast<unsigned char>(value[end]) > 0x20)
    ++end;
  return value.substr(0, end);
}

// A digit value is its first character alone; what follows it directly is never
// read, and a colour that is no digit is the character's code less 48.
std::string digitWarning(std::string_view value) {
  const std::string_view word = valueWord(value);
  const unsigned sets = digitValue(word.front());
  if (word.size() > 1) return fmt::format(kOnlyFirstCharacter, word, sets);
  if (!isDecimalDigit(word.front())) return fmt::format(kNotADigit, word, sets);
  return {};
}

// Runs `store` on the first value character; `store` says whether it took it,
// and a character it does not take makes the line an error for `reason`.
template <class Store>
LineResult withDigit(std::string_view rest, std::string reason, Store store) {
  const std::optional<std::string_view> value = valueStart(rest);
  if (!value) return refused(missingValue(rest));
  if (!store(value->front())) return refused(std::move(reason));
  return accepted(digitWarning(*value));
}

// Why a number value is refused, and for a decimal number of more than two
// digits how to write it in hex ("; write 120 as &78"), never as a value that
// stores another: one over 255 is said to be so.
std::string notANumber(const KeywordRow& row, std::string_view value) {
  const std::string reason = fmt::format(kTakesNumber, row.name);
  const std::string_view word = valueWord(value);
  if (word.size() <= 2 || !std::all_of(word.begin(), word.end(), isDecimalDigit)) return reason;
  unsigned number = 0;
  for (const char c : word) {
    number = number * 10 + static_cast<unsigned>(c - '0');
    if (number > kWidestByte) return fmt::format(kOverAByte, reason, word);
  }
  return fmt::format(kWriteAs, reason, word, hexNumber(number, 2));
}

// Runs `store` on the number, which returns the line's result.
template <class Store>
LineResult withNumber(const KeywordRow& row, std::string_view rest, Store store) {
  const std::optional<std::string_view> value = valueStart(rest);
  if (!value) return refused(missingValue(rest));
  const std::optional<Number> number = numberValue(*value);
  if (!number) return refused(notANumber(row, *value));
  return store(*number);
}

// "0" and "1" as the bytes that switch a setting off and on.
std::optional<std::uint8_t> switchByte(char c) {
  if (c == '0') return kSwitchOff;
  if (c == '1') return kSwitchOn;
  return std::nullopt;
}

}  // namespace

LineResult setTab(const KeywordRow& row, std::string_view, std::string_view rest, std::size_t,
                  EditImage& image, KeyAreas&) {
  return withDigit(rest, whatItTakes(row), [&](char c) {
    if (c != '4' && c != '8') return false;
    image.put(row.place(), static_cast<std::uint8_t>(c - '0' - 1));
    return true;
  });
}

LineResult setSwitch(const KeywordRow& row, std::string_view, std::string_view rest, std::size_t,
                     EditImage& image, KeyAreas&) {
  return withDigit(rest, whatItTakes(row), [&](char c) {
    const std::optional<std::uint8_t> byte = switchByte(c);
    if (byte) image.put(row.place(), *byte);
    return byte.has_value();
  });
}

LineResult setBlink(const KeywordRow& row, std::string_view, std::string_view rest, std::size_t,
                    EditImage& image, KeyAreas&) {
  return withDigit(rest, whatItTakes(row), [&](char c) {
    const std::optional<std::uint8_t> byte = switchByte(c);
    if (!byte) return false;
    image.put(row.places[0], *byte);
    image.put(row.places[1], c == '0' ? kBlinkOffJump : kBlinkOnJump);
    return true;
  });
}

// Only the first character counts, whatever it is.
LineResult setColor(const KeywordRow& row, std::string_view, std::string_view rest, std::size_t,
                    EditImage& image, KeyAreas&) {
  return withDigit(rest, {}, [&](char c) {
    const std::uint8_t value = digitValue(c);
    image.put(row.place(), value, 0);
    image.put(row.place(), value, 1);
    return true;
  });
}

LineResult setLowByte(const KeywordRow& row, std::string_view, std::string_view rest, std::size_t,
                      EditImage& image, KeyAreas&) {
  return withNumber(row, rest, [&](const Number& number) {
    const auto low = static_cast<std::uint8_t>(number.value & 0xFF);
    image.put(row.place(), low);
    if (!number.wider && number.value == low) return accepted();
    return accepted(fmt::format(kOnlyLowByte, number.text, hexNumber(low, 2)));
  });
}

// The stored word is the width minus 1; 0 (all ones) turns word wrap off.
LineResult setWordWrap(const KeywordRow& row, std::string_view, std::string_view rest, std::size_t,
                       EditImage& image, KeyAreas&) {
  constexpr std::uint16_t kWidest = 255;
  return withNumber(row, rest, [&](const Number& number) {
    const auto stored = static_cast<std::uint16_t>(number.value - 1);
    if (!isWordWrapWord(stored)) return refused(whatItTakes(row));
    image.putWord(row.place(), stored);
    if (!number.wider && number.value <= kWidest) return accepted();
    return accepted(fmt::format(kOver255, number.text, hexNumber(stored, 4)));
  });
}

bool isWordWrapWord(std::uint16_t stored) {
  constexpr std::uint8_t kNarrowest = 31;
  const bool off = (stored & 0x8000) != 0;
  return off || (stored & 0xFF) >= kNarrowest;
}
