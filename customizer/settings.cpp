#include "customizer/settings.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include "customizer/data_error.h"
#include "runtime/error_trap.h"

namespace {

using Handler = LineResult (*)(EditImage& image, std::string_view keyword, std::string_view rest);

// The notes on lines, for --check.
constexpr std::string_view kTakesSwitch = " takes 0 or 1";
constexpr std::string_view kTakesTab = " takes 4 or 8";
constexpr std::string_view kTakesNumber =
    " takes a number: 0 to 99 or \"&\" and hex digits, then a blank or \";\"";
constexpr std::string_view kTakesWordWrap = " takes 0 (off) or 32 to 255";
constexpr std::string_view kKeywordTooLong = "a keyword has at most 99 characters";
constexpr std::string_view kNoSeparator = "no separator before \"=\", so the keyword is ";
constexpr std::string_view kNoKeyword = "no keyword; a comment starts with \";\"";
constexpr std::string_view kMarkBeforeKeyword = "a byte-order mark stands before the keyword";
constexpr std::string_view kLowerCase = "keywords are lower case: ";
constexpr std::string_view kUnknownKeyword = "unknown keyword ";
constexpr std::string_view kOnlyFirstCharacter = "only the first character is read: ";
constexpr std::string_view kNotADigit = " is not a digit: it sets ";
constexpr std::string_view kSets = " sets ";
constexpr std::string_view kOnlyLowByte = "only the low byte is stored: ";
constexpr std::string_view kOver255 = " is over 255: the word stored is ";

bool isDecimalDigit(char c) {
  return c >= '0' && c <= '9';
}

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
  const std::string sets = std::to_string(digitValue(word.front()));
  if (word.size() > 1) return joined({kOnlyFirstCharacter, quoted(word), kSets, sets});
  if (!isDecimalDigit(word.front())) return joined({quoted(word), kNotADigit, sets});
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

// Runs `store` on the number, which returns the line's result.
template <class Store>
LineResult withNumber(std::string_view keyword, std::string_view rest, Store store) {
  const std::optional<std::string_view> value = valueStart(rest);
  if (!value) return refused(missingValue(rest));
  const std::optional<Number> number = numberValue(*value);
  if (!number) return refused(joined({keyword, kTakesNumber}));
  return store(*number);
}

// "0" and "1" as the bytes that switch a setting off and on.
std::optional<std::uint8_t> switchByte(char c) {
  if (c == '0') return kSwitchOff;
  if (c == '1') return kSwitchOn;
  return std::nullopt;
}

template <const Field& place>
LineResult setSwitch(EditImage& image, std::string_view keyword, std::string_view rest) {
  return withDigit(rest, joined({keyword, kTakesSwitch}), [&](char c) {
    const std::optional<std::uint8_t> byte = switchByte(c);
    if (byte) image.put(place, *byte);
    return byte.has_value();
  });
}

LineResult setTab(EditImage& image, std::string_view keyword, std::string_view rest) {
  return withDigit(rest, joined({keyword, kTakesTab}), [&](char c) {
    if (c != '4' && c != '8') return false;
    image.put(field::tab, static_cast<std::uint8_t>(c - '0' - 1));
    return true;
  });
}

LineResult setBlink(EditImage& image, std::string_view keyword, std::string_view rest) {
  return withDigit(rest, joined({keyword, kTakesSwitch}), [&](char c) {
    const std::optional<std::uint8_t> byte = switchByte(c);
    if (!byte) return false;
    image.put(field::blink, *byte);
    image.put(field::blinkJump, c == '0' ? kBlinkOffJump : kBlinkOnJump);
    return true;
  });
}

// Only the first character counts, whatever it is.
LineResult setColor(EditImage& image, std::string_view, std::string_view rest) {
  return withDigit(rest, {}, [&](char c) {
    const std::uint8_t value = digitValue(c);
    image.put(field::color, value, 0);
    image.put(field::color, value, 1);
    return true;
  });
}

template <const Field& place>
LineResult setLowByte(EditImage& image, std::string_view keyword, std::string_view rest) {
  return withNumber(keyword, rest, [&](const Number& number) {
    const auto low = static_cast<std::uint8_t>(number.value & 0xFF);
    image.put(place, low);
    if (!number.wider && number.value == low) return accepted();
    return accepted(joined({kOnlyLowByte, quoted(number.text), kSets, hexNumber(low, 2)}));
  });
}

// The stored word is the width minus 1; 0 (all ones) turns word wrap off.
LineResult setWordWrap(EditImage& image, std::string_view keyword, std::string_view rest) {
  constexpr std::uint16_t kWidest = 255;
  return withNumber(keyword, rest, [&](const Number& number) {
    const auto stored = static_cast<std::uint16_t>(number.value - 1);
    if (!isWordWrapWord(stored)) return refused(joined({keyword, kTakesWordWrap}));
    image.putWord(field::wwrap, stored);
    if (!number.wider && number.value <= kWidest) return accepted();
    return accepted(joined({quoted(number.text), kOver255, hexNumber(stored, 4)}));
  });
}

struct Keyword {
  std::string_view name;
  Handler handler;
};

constexpr std::array<Keyword, 10> kKeywords = {{
    {"tab", setTab},
    {"insert", setSwitch<field::insert>},
    {"indent", setSwitch<field::indent>},
    {"blink", setBlink},
    {"color", setColor},
    {"bcolor", setLowByte<field::bcolor>},
    {"ccolor", setLowByte<field::ccolor>},
    {"fcolor", setLowByte<field::fcolor>},
    {"fkname", setKeyNames},
    {"wwrap", setWordWrap},
}};

std::string lowerCase(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

// Whether `keyword` names a setting: a keyword of the table, or "f" or "sf" and
// a digit.
bool namesASetting(std::string_view keyword) {
  for (const Keyword& known : kKeywords) {
    if (known.name == keyword) return true;
  }
  const std::size_t digit = keyword.starts_with("sf") ? 2 : keyword.starts_with('f') ? 1 : 0;
  return digit > 0 && digit < keyword.size() && isDecimalDigit(keyword[digit]);
}

// Why a keyword that no handler takes is refused.
std::string unknownKeyword(std::string_view keyword) {
  if (keyword.empty()) return std::string(kNoKeyword);
  if (keyword.starts_with(kUtf8ByteOrderMark)) return std::string(kMarkBeforeKeyword);
  const std::string lower = lowerCase(keyword);
  if (lower != keyword && namesASetting(lower)) return joined({kLowerCase, quoted(keyword)});
  return joined({kUnknownKeyword, quoted(keyword)});
}

// The data file's lines as the reader hands them over: the setting lines, kept,
// and how many others went by, counted for the line numbers.
class SettingLineCollector final : public LineReceiver {
 public:
  void take(std::string_view piece, bool lineEnds) override {
    text_.append(piece);
    if (!lineEnds) return;
    ++lineNumber_;
    lines_.push_back({text_.take(), lineNumber_});
    if (lines_.size() > kMaxSettingLines) throw DataError{kTooManyLinesCode};
  }

  void passOver(std::uint64_t lines) override { lineNumber_ += lines; }

  std::vector<SettingLine> takeLines() { return std::move(lines_); }

 private:
  BoundedLine text_;
  std::size_t lineNumber_ = 0;
  std::vector<SettingLine> lines_;
};

}  // namespace

bool isWordWrapWord(std::uint16_t stored) {
  constexpr std::uint8_t kNarrowest = 31;
  const bool off = (stored & 0x8000) != 0;
  return off || (stored & 0xFF) >= kNarrowest;
}

std::vector<SettingLine> collectSettingLines(LineReader& reader) {
  SettingLineCollector collector;
  SysResult<> read = reader.readLines(collector);
  if (!read.ok()) raiseRuntimeError('E', std::move(read.error));
  std::vector<SettingLine> lines = collector.takeLines();
  if (lines.empty()) throw DataError{kNoSettingLinesCode};
  return lines;
}

LineResult interpretLine(std::string_view line, EditImage& image, KeyAreas& keys) {
  std::size_t length = 0;
  while (length < line.size() && static_cast<unsigned char>(line[length]) >= 0x30)
    ++length;
  if (length >= kKeywordLimit) return refused(std::string(kKeywordTooLong));
  const std::string_view keyword = line.substr(0, length);
  const std::string_view rest = line.substr(length);
  // No keyword and no key name holds "=": the line lacks the separator before it.
  if (keyword.find('=') != std::string_view::npos)
    return refused(joined({kNoSeparator, quoted(keyword)}));
  for (const Keyword& known : kKeywords) {
    if (known.name == keyword) return known.handler(image, keyword, rest);
  }
  if (keyword.starts_with('f')) return defineFKey(image, keys, keyword, rest);
  if (keyword.starts_with('s')) return defineSfKey(image, keys, keyword, rest);
  return refused(unknownKeyword(keyword));
}

std::vector<LineResult> interpretAll(const std::vector<SettingLine>& lines, EditImage& image,
                                     KeyAreas& keys) {
  std::vector<LineResult> results;
  results.reserve(lines.size());
  for (const SettingLine& line : lines)
    results.push_back(interpretLine(line.text, image, keys));
  return results;
}

bool allAccepted(const std::vector<LineResult>& results) {
  return std::all_of(results.begin(), results.end(), [](const LineResult& result) {
    return result.outcome == LineOutcome::accepted;
  });
}
