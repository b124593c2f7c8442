#include "app/check_mode.h"

#include <string>
#include <vector>

#include "app/data_file.h"
#include "app/shell_messages.h"
#include "customizer/data_error.h"
#include "customizer/edit_image.h"
#include "customizer/key_strings.h"
#include "customizer/keyword_table.h"
#include "customizer/settings.h"
#include "customizer/settings_show.h"
#include "datafile/line_reader.h"
#include "runtime/error_trap.h"
#include "runtime/exit_status.h"
#include "runtime/file_name.h"

namespace {

constexpr std::string_view kUtf16LittleEndianMark = "\xFF\xFE";
constexpr std::string_view kUtf16BigEndianMark = "\xFE\xFF";

constexpr std::string_view kError = ": error: ";
constexpr std::string_view kWarning = ": warning: ";
constexpr std::string_view kUtf8Start = "the file starts with a UTF-8 byte-order mark";
constexpr std::string_view kUtf16Start =
    "the file starts with a UTF-16 byte-order mark; save it as plain text";
constexpr std::string_view kNulByte =
    "the file holds a NUL byte, at which a run stops reading (UTF-16?)";
constexpr std::string_view kTooManyLines = "more than 100 setting lines (Data error 0065)";
constexpr std::string_view kNoSettingLine =
    "no setting line, only blank lines and comments (Data error FFFF)";
constexpr std::string_view kNoKeyEmpty = "no key will be empty";
constexpr std::string_view kWillBeEmpty = " will be empty";
constexpr std::string_view kChangesNothing = "a run changes nothing";

void reportEncoding(std::ostream& out, std::string_view name, const LineReader& reader) {
  const std::string_view start = reader.fileStart();
  if (start.starts_with(kUtf8ByteOrderMark)) {
    out << name << kWarning << kUtf8Start << '\n';
  } else if (start.starts_with(kUtf16LittleEndianMark) || start.starts_with(kUtf16BigEndianMark)) {
    out << name << kWarning << kUtf16Start << '\n';
  }
  if (reader.readNul()) out << name << kWarning << kNulByte << '\n';
}

std::string_view dataErrorMeaning(std::uint16_t code) {
  return code == kTooManyLinesCode ? kTooManyLines : kNoSettingLine;
}

std::string counted(std::size_t count, std::string_view thing) {
  return std::to_string(count) + " " + std::string(thing) + (count == 1 ? "" : "s");
}

// The keys of one area that a run leaves empty, as "f1, f4 to f10": those that
// no line gives, and those given an empty string.
void addEmptyKeys(std::vector<std::string>& ranges, int& count, const EditImage& image,
                  const KeyArea& area, std::string_view prefix) {
  const std::vector<std::string> keys = readKeyArea(image, area.place).keys;
  const auto empty = [&](int key) {
    return key >= area.nextKey || key > static_cast<int>(keys.size()) || keys[key - 1].empty();
  };
  for (int key = 1; key <= kKeysPerArea; ++key) {
    if (!empty(key)) continue;
    int last = key;
    while (last < kKeysPerArea && empty(last + 1))
      ++last;
    std::string range = std::string(prefix) + std::to_string(key);
    if (last > key) range += " to " + std::string(prefix) + std::to_string(last);
    ranges.push_back(range);
    count += last - key + 1;
    key = last;
  }
}

std::string emptyKeys(const EditImage& image, const KeyAreas& keys) {
  std::vector<std::string> ranges;
  int count = 0;
  for (const KeywordRow& row : keywordTable()) {
    if (row.kind == KeywordKind::keys) {
      addEmptyKeys(ranges, count, image, keys.at(row.place()), row.name);
    }
  }
  if (ranges.empty()) return std::string(kNoKeyEmpty);
  std::string text = count == 1 ? "key " : "keys ";
  for (std::size_t i = 0; i < ranges.size(); ++i) {
    if (i > 0) text += i + 1 == ranges.size() ? " and " : ", ";
    text += ranges[i];
  }
  return text += kWillBeEmpty;
}

// The setting lines and how many were refused, the bytes the key areas take,
// and what a run would leave in the key areas.
std::string summary(std::size_t lines, std::size_t refused, const KeyAreas& keys,
                    const EditImage& image) {
  const auto taken = [](const KeyArea& area) {
    return std::to_string(area.fill - area.start()) + " of " + std::to_string(area.place.size);
  };
  std::string text = counted(lines, "setting line");
  if (refused > 0) text += ", " + std::to_string(refused) + " refused";
  text += "; the F keys take " + taken(keys.fKeys) + " bytes, the Sf keys " + taken(keys.sfKeys);
  return text + "; " + (refused > 0 ? std::string(kChangesNothing) : emptyKeys(image, keys));
}

}  // namespace

int checkDataFile(SystemServices& system, std::string_view dataName, std::ostream& out,
                  std::ostream& err) {
  const std::string name = normaliseName(dataName, kDataExtension).name;
  std::vector<SettingLine> lines;
  try {
    LineReader reader(system, openDataFile(system, dataName));
    try {
      lines = collectSettingLines(reader);
    } catch (const DataError& error) {
      reportEncoding(out, name, reader);
      out << name << kError << dataErrorMeaning(error.code) << '\n';
      return exit_status::kNotSound;
    }
    reportEncoding(out, name, reader);
  } catch (const RuntimeError& error) {
    reportFailure(err, name, error.cause.text());
    return exit_status::kTrouble;
  }

  EditImage image;  // thrown away
  KeyAreas keys;
  const std::vector<LineResult> results = interpretAll(lines, image, keys);
  std::size_t refused = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const bool isAccepted = results[i].outcome == LineOutcome::accepted;
    if (!isAccepted) ++refused;
    if (isAccepted && results[i].note.empty()) continue;
    out << name << ':' << lines[i].lineNumber << (isAccepted ? kWarning : kError) << results[i].note
        << ": " << lines[i].echoed() << '\n';
  }
  zeroFreeKeySpace(image, keys);
  out << name << ": " << summary(lines.size(), refused, keys, image) << '\n';
  return refused == 0 ? exit_status::kSuccess : exit_status::kNotSound;
}
