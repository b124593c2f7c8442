#include "customizer/settings.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <optional>
#include <utility>
#include <vector>

#include "customizer/data_error.h"
#include "customizer/key_strings.h"
#include "customizer/keyword_table.h"
#include "runtime/error_trap.h"
#include "os/text/ascii_case.h"
#include "os/text/utf8.h"

namespace {

// The notes on lines, for --check.
constexpr std::string_view kKeywordTooLong = "a keyword has at most 99 characters";
constexpr std::string_view kNoSeparator = "no separator before \"=\", so the keyword is \"{}\"";
constexpr std::string_view kNoKeyword = "no keyword; a comment starts with \";\"";
constexpr std::string_view kMarkBeforeKeyword = "a byte-order mark stands before the keyword";
constexpr std::string_view kLowerCase = "keywords are lower case: \"{}\"";
constexpr std::string_view kUnknownKeyword = "unknown keyword \"{}\"";
constexpr std::string_view kDidYouMean = "unknown keyword \"{}\" (did you mean \"{}\"?)";
// A keyword at most this many edits from a setting's is taken for a slip of it.
constexpr std::size_t kMostEdits = 2;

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

// How many characters must be put in, left out, changed or swapped with their
// neighbour to turn `a` into `b`.
std::size_t editDistance(std::string_view a, std::string_view b) {
  std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  for (std::size_t i = 0; i <= a.size(); ++i)
    d[i][0] = i;
  for (std::size_t j = 0; j <= b.size(); ++j)
    d[0][j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t changed = d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, changed});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  }
  return d[a.size()][b.size()];
}

// The setting (not a key) whose keyword is nearest to `keyword`, if one is near
// enough to be what was meant: fewer edits than it has characters left alike.
std::optional<std::string_view> nearestSetting(std::string_view keyword) {
  std::optional<std::string_view> nearest;
  std::size_t fewest = kMostEdits + 1;
  for (const KeywordRow& row : keywordTable()) {
    if (row.kind != KeywordKind::setting) continue;
    const std::size_t edits = editDistance(keyword, row.name);
    if (edits < fewest && edits < row.name.size() - std::min(edits, row.name.size())) {
      fewest = edits;
      nearest = row.name;
    }
  }
  return nearest;
}

// The row that interprets a line of `keyword`: the row of that name, else the
// keys whose name starts with the keyword's first letter, which refuse a
// keyword that is not theirs with a note naming their keys; but a keyword that
// is a slip of a setting's ("fcolour") is no row's, so that its note names that
// setting. Either way the line is refused alike.
const KeywordRow* rowOf(std::string_view keyword) {
  for (const KeywordRow& row : keywordTable()) {
    if (row.name == keyword) return &row;
  }
  if (!namesASetting(keyword) && nearestSetting(keyword)) return nullptr;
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
  if (const std::optional<std::string_view> nearest = nearestSetting(keyword))
    return fmt::format(kDidYouMean, keyword, *nearest);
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
