#include "customizer/settings.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <utility>

#include "customizer/data_error.h"
#include "customizer/key_strings.h"
#include "customizer/keyword_table.h"
#include "runtime/error_trap.h"
#include "text/ascii_case.h"
#include "text/utf8.h"

namespace {

// The notes on lines, for --check.
constexpr std::string_view kKeywordTooLong = "a keyword has at most 99 characters";
constexpr std::string_view kNoSeparator = "no separator before \"=\", so the keyword is \"{}\"";
constexpr std::string_view kNoKeyword = "no keyword; a comment starts with \";\"";
constexpr std::string_view kMarkBeforeKeyword = "a byte-order mark stands before the keyword";
constexpr std::string_view kLowerCase = "keywords are lower case: \"{}\"";
constexpr std::string_view kUnknownKeyword = "unknown keyword \"{}\"";

std::string lowerCase(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(), text::asciiLower);
  return lower;
}

// Whether `keyword` names a setting: the name of a setting of the table, or of
// keys and a digit.
bool namesASetting(std::string_view keyword) {
  for (const KeywordRow& row : keywordTable()) {
    if (row.kind == KeywordKind::setting && keyword == row.name) return true;
    if (row.kind == KeywordKind::keys && keyword.size() > row.name.size() &&
        keyword.starts_with(row.name) && isDecimalDigit(keyword[row.name.size()]))
      return true;
  }
  return false;
}

// The row that interprets a line of `keyword`: the row of that name, else the
// keys whose name starts with the keyword's first letter, which refuse a
// keyword that is not theirs with a note naming their keys.
const KeywordRow* rowOf(std::string_view keyword) {
  for (const KeywordRow& row : keywordTable()) {
    if (row.name == keyword) return &row;
  }
  for (const KeywordRow& row : keywordTable()) {
    if (row.kind == KeywordKind::keys && keyword.starts_with(row.name.front())) return &row;
  }
  return nullptr;
}

// Why a keyword that no row of the table takes is refused.
std::string unknownKeyword(std::string_view keyword) {
  if (keyword.empty()) return std::string(kNoKeyword);
  if (keyword.starts_with(kUtf8ByteOrderMark)) return std::string(kMarkBeforeKeyword);
  const std::string lower = lowerCase(keyword);
  if (lower != keyword && namesASetting(lower)) return fmt::format(kLowerCase, keyword);
  return fmt::format(kUnknownKeyword, keyword);
}

// The data file's lines as the reader hands them over: the setting lines, kept,
// and how many others went by, counted for the line numbers.
class SettingLineCollector final : public LineReceiver {
 public:
  void take(std::string_view piece, bool lineEnds) override {
    text_.append(piece);
    if (!lineEnds) return;
    ++lineNumber_;
    const std::size_t unstored = text_.unstored();
    lines_.push_back({text_.take(), lineNumber_, unstored});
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

std::vector<SettingLine> collectSettingLines(LineReader& reader) {
  SettingLineCollector collector;
  SysResult<> read = reader.readLines(collector);
  if (!read.ok()) raiseRuntimeError('E', std::move(read.error));
  std::vector<SettingLine> lines = collector.takeLines();
  if (lines.empty()) throw DataError{kNoSettingLinesCode};
  return lines;
}

std::vector<SettingLine> collectGivenLines(const std::vector<std::string>& given) {
  SettingLineCollector collector;
  for (const std::string& line : given) {
    const std::string_view text =
        std::string_view(line).substr(std::min(line.find_first_not_of(" \t"), line.size()));
    if (text.empty() || text.front() == ';') {
      collector.passOver(1);
    } else {
      collector.take(text, true);
    }
  }
  std::vector<SettingLine> lines = collector.takeLines();
  if (lines.empty()) throw DataError{kNoSettingLinesCode};
  return lines;
}

namespace {

// The keyword of `line`: its characters up to the first below 0x30.
std::string_view keywordOf(std::string_view line) {
  std::size_t length = 0;
  while (length < line.size() && isKeywordCharacter(line[length]))
    ++length;
  return line.substr(0, length);
}

}  // namespace

NamedSetting namedSetting(std::string_view line) {
  const std::string_view keyword = keywordOf(line);
  for (const KeywordRow& row : keywordTable()) {
    if (row.kind == KeywordKind::setting && keyword == row.name) return {keyword, &row, {}};
    if (row.kind != KeywordKind::keys || !keyword.starts_with(row.name)) continue;
    const std::string_view digits = keyword.substr(row.name.size());
    int key = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), key);
    if (!digits.empty() && error == std::errc{} && end == digits.data() + digits.size())
      return {keyword, &row, key};
  }
  return {keyword, nullptr, {}};
}

LineResult interpretLine(std::string_view line, EditImage& image, KeyAreas& keys,
                         std::size_t unstored) {
  // Lines whose text goes into a code page are UTF-8 throughout.
  if (const CodePageText* codePage = keys.text.codePage()) {
    if (const std::size_t at = text::firstNonUtf8Byte(line); at < line.size()) {
      return refused(unencodableReason({Unencodable::Kind::notUtf8, at, line.substr(at, 1)},
                                       codePage->page()));
    }
  }
  const std::string_view keyword = keywordOf(line);
  if (keyword.size() >= kKeywordLimit) return refused(std::string(kKeywordTooLong));
  const std::string_view rest = line.substr(keyword.size());
  // No keyword and no key name holds "=": the line lacks the separator before it.
  if (keyword.find('=') != std::string_view::npos)
    return refused(fmt::format(kNoSeparator, keyword));
  if (const KeywordRow* row = rowOf(keyword))
    return row->set(*row, keyword, rest, unstored, image, keys);
  return refused(unknownKeyword(keyword));
}

std::vector<LineResult> interpretAll(const std::vector<SettingLine>& lines, EditImage& image,
                                     KeyAreas& keys) {
  std::vector<LineResult> results;
  results.reserve(lines.size());
  for (const SettingLine& line : lines) {
    keys.line = results.size();
    results.push_back(interpretLine(line.text, image, keys, line.unstored));
  }
  if (keys.lines == KeyLines::byKey) {
    for (const KeywordRow& row : keywordTable()) {
      if (row.kind == KeywordKind::keys) packGivenKeys(row, image, keys, results);
    }
  }
  return results;
}

bool allAccepted(const std::vector<LineResult>& results) {
  return std::all_of(results.begin(), results.end(), [](const LineResult& result) {
    return result.outcome == LineOutcome::accepted;
  });
}
