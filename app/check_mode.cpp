#include "app/check_mode.h"

#include <fmt/format.h>

#include <string>
#include <vector>

#include "app/line_diagnostics.h"
#include "app/shell_messages.h"
#include "app/shell_reporter.h"
#include "customizer/edit_image.h"
#include "customizer/key_areas.h"
#include "customizer/key_strings.h"
#include "customizer/keyword_table.h"
#include "customizer/settings.h"

namespace {

constexpr std::string_view kSummary =
    "{}: {} setting line{}{}; the F keys take {} bytes, the Sf keys {}; {}\n";
constexpr std::string_view kRefusedCount = ", {} refused";
constexpr std::string_view kBytesTaken = "{} of {}";
constexpr std::string_view kChangesNothing = "a run changes nothing";
constexpr std::string_view kNoKeyEmpty = "no key will be empty";
constexpr std::string_view kKeysEmpty = "{} {} will be empty";

// The keys of one area that a run leaves empty, as "f1, f4 to f10": those whose
// strings are empty in the finished image.
void addEmptyKeys(std::vector<std::string>& ranges, int& count, const EditImage& image,
                  const Field& place, std::string_view prefix) {
  const std::vector<std::string> keys = readKeyArea(image, place).keys;
  const auto empty = [&](int key) {
    return key > static_cast<int>(keys.size()) || keys[key - 1].empty();
  };
  for (int key = 1; key <= kKeysPerArea; ++key) {
    if (!empty(key)) continue;
    int last = key;
    while (last < kKeysPerArea && empty(last + 1))
      ++last;
    ranges.push_back(last > key ? keyRange(prefix, key, last) : keyName(prefix, key));
    count += last - key + 1;
    key = last;
  }
}

std::string emptyKeys(const EditImage& image) {
  std::vector<std::string> ranges;
  int count = 0;
  for (const KeywordRow& row : keywordTable()) {
    if (row.kind == KeywordKind::keys) addEmptyKeys(ranges, count, image, row.place(), row.name);
  }
  if (ranges.empty()) return std::string(kNoKeyEmpty);
  return fmt::format(kKeysEmpty, count == 1 ? "key" : "keys", inWords(ranges));
}

// --check's words: the shell's, with the data file's diagnostics on standard
// output, and at the end the summary.
class CheckReporter final : public ShellReporter {
 public:
  CheckReporter(std::string_view dataName, std::ostream& out, std::ostream& err)
      : ShellReporter({}, dataName, out, err, Diagnostics::withResults) {}

  // The setting lines and how many were refused, the bytes the key areas take,
  // and what a run would leave in the key areas.
  void checked(std::size_t lines, std::size_t refused, const KeyAreas& keys,
               const EditImage& image) override {
    const auto taken = [](const KeyArea& area) {
      return fmt::format(kBytesTaken, area.fill - area.start(), area.place.size);
    };
    results() << fmt::format(kSummary, dataName(), lines, lines == 1 ? "" : "s",
                             refused > 0 ? fmt::format(kRefusedCount, refused) : "",
                             taken(keys.fKeys), taken(keys.sfKeys),
                             refused > 0 ? std::string(kChangesNothing) : emptyKeys(image));
  }
};

}  // namespace

int checkDataFile(SystemServices& system, const RunOptions& options, std::string_view dataName,
                  std::ostream& out, std::ostream& err) {
  CheckReporter reporter(dataName, out, err);
  return runRoad(system, {RoadStop::interpreted, NameForm::given, options}, reporter);
}
