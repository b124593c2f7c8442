#include "app/check_mode.h"

#include <string>
#include <vector>

#include "app/line_diagnostics.h"
#include "app/shell_data_file.h"
#include "customizer/edit_image.h"
#include "customizer/key_areas.h"
#include "customizer/keyword_table.h"
#include "customizer/settings.h"
#include "runtime/exit_status.h"

namespace {

constexpr std::string_view kNoKeyEmpty = "no key will be empty";
constexpr std::string_view kWillBeEmpty = " will be empty";
constexpr std::string_view kChangesNothing = "a run changes nothing";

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
  const std::string name(dataName);
  const ShellDataFile file = readShellDataFile(system, dataName, out, err);
  if (file.outcome == ShellDataFile::Outcome::refused) return exit_status::kNotSound;
  if (file.outcome == ShellDataFile::Outcome::unreadable) return exit_status::kTrouble;
  const std::vector<SettingLine>& lines = file.lines;

  EditImage image;  // thrown away
  KeyAreas keys;
  const std::vector<LineResult> results = interpretAll(lines, image, keys);
  const std::size_t refused = reportLineNotes(out, name, lines, results);
  zeroFreeKeySpace(image, keys);
  out << name << ": " << summary(lines.size(), refused, keys, image) << '\n';
  return refused == 0 ? exit_status::kSuccess : exit_status::kNotSound;
}
