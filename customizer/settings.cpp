#include "customizer/settings.h"

#include <array>
#include <optional>
#include <utility>

#include "customizer/data_error.h"

namespace {

using Handler = LineOutcome (*)(EditImage& image, std::string_view rest);

constexpr std::string_view kErrorLine = "error: ";
constexpr std::string_view kOverflow = "Over ";

LineOutcome outcome(bool accepted) {
  return accepted ? LineOutcome::accepted : LineOutcome::error;
}

// Runs `store` on the first value character; `store` says whether it took it.
template <class Store>
LineOutcome withDigit(std::string_view rest, Store store) {
  const std::optional<std::string_view> value = valueStart(rest);
  return outcome(value && store(value->front()));
}

template <class Store>
LineOutcome withNumber(std::string_view rest, Store store) {
  const std::optional<std::string_view> value = valueStart(rest);
  if (!value) return LineOutcome::error;
  const std::optional<std::uint16_t> number = numberValue(*value);
  return outcome(number && store(*number));
}

// "0" and "1" as the bytes that switch a setting off and on.
std::optional<std::uint8_t> switchByte(char c) {
  if (c == '0') return 0x00;
  if (c == '1') return 0xFF;
  return std::nullopt;
}

LineOutcome setSwitch(EditImage& image, std::string_view rest, const Field& place) {
  return withDigit(rest, [&](char c) {
    const std::optional<std::uint8_t> byte = switchByte(c);
    if (byte) image.put(place, *byte);
    return byte.has_value();
  });
}

LineOutcome setTab(EditImage& image, std::string_view rest) {
  return withDigit(rest, [&](char c) {
    if (c != '4' && c != '8') return false;
    image.put(field::tab, static_cast<std::uint8_t>(c - '0' - 1));
    return true;
  });
}

LineOutcome setInsert(EditImage& image, std::string_view rest) {
  return setSwitch(image, rest, field::insert);
}

LineOutcome setIndent(EditImage& image, std::string_view rest) {
  return setSwitch(image, rest, field::indent);
}

LineOutcome setBlink(EditImage& image, std::string_view rest) {
  constexpr std::uint8_t kJumpIfEqual = 0x74, kJumpIfNotEqual = 0x75;
  return withDigit(rest, [&](char c) {
    const std::optional<std::uint8_t> byte = switchByte(c);
    if (!byte) return false;
    image.put(field::blink, *byte);
    image.put(field::blinkJump, c == '0' ? kJumpIfEqual : kJumpIfNotEqual);
    return true;
  });
}

// Only the first character counts, whatever it is.
LineOutcome setColor(EditImage& image, std::string_view rest) {
  return withDigit(rest, [&](char c) {
    const std::uint8_t value = digitValue(c);
    image.put(field::color, value, 0);
    image.put(field::color, value, 1);
    return true;
  });
}

template <const Field& place>
LineOutcome setLowByte(EditImage& image, std::string_view rest) {
  return withNumber(rest, [&](std::uint16_t number) {
    image.put(place, static_cast<std::uint8_t>(number & 0xFF));
    return true;
  });
}

// The stored word is the width minus 1; 0 (all ones) turns word wrap off.
LineOutcome setWordWrap(EditImage& image, std::string_view rest) {
  constexpr std::uint8_t kNarrowest = 31;
  return withNumber(rest, [&](std::uint16_t number) {
    const auto stored = static_cast<std::uint16_t>(number - 1);
    const bool off = (stored & 0x8000) != 0;
    if (!off && (stored & 0xFF) < kNarrowest) return false;
    image.putWord(field::wwrap, stored);
    return true;
  });
}

struct Keyword {
  std::string_view name;
  Handler handler;
};

constexpr std::array<Keyword, 10> kKeywords = {{
    {"tab", setTab},
    {"insert", setInsert},
    {"indent", setIndent},
    {"blink", setBlink},
    {"color", setColor},
    {"bcolor", setLowByte<field::bcolor>},
    {"ccolor", setLowByte<field::ccolor>},
    {"fcolor", setLowByte<field::fcolor>},
    {"fkname", setKeyNames},
    {"wwrap", setWordWrap},
}};

// The data file's lines as the reader hands them over. The blanks and TABs before
// a line's first other character are passed over, and from that character on it
// is either a comment, left alone, or a setting line, kept.
class SettingLineCollector final : public LineReceiver {
 public:
  explicit SettingLineCollector(const RunContext& run) : run_(run) {}

  void take(std::string_view piece, bool lineEnds) override {
    if (kind_ == Kind::blank) {
      while (!piece.empty() && (piece.front() == ' ' || piece.front() == '\t'))
        piece.remove_prefix(1);
      if (!piece.empty()) kind_ = piece.front() == ';' ? Kind::comment : Kind::setting;
    }
    if (kind_ == Kind::setting) text_.append(piece);
    if (!lineEnds) return;
    ++lineNumber_;
    if (std::exchange(kind_, Kind::blank) == Kind::setting) keepSettingLine();
  }

  std::vector<SettingLine> takeLines() { return std::move(lines_); }

 private:
  // Out of the way of the many comment lines a file may have.
  [[gnu::noinline]] void keepSettingLine() {
    lines_.push_back({text_.take(), lineNumber_});
    if (lines_.size() > kMaxSettingLines) dataError(run_.console, kTooManyLinesCode);
  }

  enum class Kind { blank, comment, setting };
  const RunContext& run_;
  Kind kind_ = Kind::blank;
  BoundedLine text_;
  std::size_t lineNumber_ = 0;
  std::vector<SettingLine> lines_;
};

}  // namespace

std::vector<SettingLine> collectSettingLines(LineReader& reader, const RunContext& run) {
  SettingLineCollector collector(run);
  reader.readLines(collector);
  std::vector<SettingLine> lines = collector.takeLines();
  if (lines.empty()) dataError(run.console, kNoSettingLinesCode);
  return lines;
}

LineOutcome interpretLine(std::string_view line, EditImage& image, KeyAreas& keys) {
  std::size_t length = 0;
  while (length < line.size() && static_cast<unsigned char>(line[length]) >= 0x30)
    ++length;
  if (length >= kKeywordLimit) return LineOutcome::error;
  const std::string_view keyword = line.substr(0, length);
  const std::string_view rest = line.substr(length);
  for (const Keyword& known : kKeywords) {
    if (known.name == keyword) return known.handler(image, rest);
  }
  if (keyword.starts_with('f')) return defineFKey(image, keys, keyword, rest);
  if (keyword.starts_with('s')) return defineSfKey(image, keys, keyword, rest);
  return LineOutcome::error;
}

bool interpretAll(const std::vector<SettingLine>& lines, EditImage& image, KeyAreas& keys,
                  const RunContext& run) {
  bool allAccepted = true;
  for (const SettingLine& line : lines) {
    const LineOutcome result = interpretLine(line.text, image, keys);
    if (result == LineOutcome::accepted) continue;
    allAccepted = false;
    if (result == LineOutcome::overflow) run.console.print(kOverflow);
    run.console.print(kErrorLine);
    run.console.print(line.echoed());
    run.console.newLine();
  }
  return allAccepted;
}
