#include "app/check_json_mode.h"

#include <fmt/format.h>

#include <optional>
#include <string>
#include <vector>

#include "app/json_text.h"
#include "app/shell_reporter.h"
#include "customizer/key_strings.h"
#include "customizer/settings.h"
#include "customizer/shown_values.h"

namespace {

constexpr std::string_view kObject =
    "{{\"line\":{},\"keyword\":{},\"key\":{},\"shown\":{},\"verdict\":\"{}\",\"reason\":{}}}\n";
constexpr std::string_view kNull = "null";

std::string_view verdictOf(const LineResult& result) {
  if (result.outcome != LineOutcome::accepted) return "refused";
  return result.note.empty() ? "accepted" : "warning";
}

// The line --show writes for what `line` sets. A setting's line is its row's
// shown from the image with the line interpreted once more (it sets only its
// own places); a key's is its key's line of the keys shown from `image`, which
// holds every line's keys, or the key with nothing after "=" where --show
// writes no line for it.
std::optional<std::string> shownFor(const SettingLine& line, const NamedSetting& named,
                                    const KeyAreas& keys, const EditImage& image) {
  if (named.row == nullptr) return std::nullopt;
  if (named.key) {
    const std::string start = keyName(named.row->name, *named.key) + " =";
    for (const ShownLine& shown : named.row->show(*named.row, image, keys.text)) {
      if (shown.text.starts_with(start)) return shown.text;
    }
    // An empty key after the last that holds a string, which --show leaves out.
    return start;
  }
  EditImage again = image;
  KeyAreas againKeys = keys;
  interpretLine(line.text, again, againKeys, line.unstored);
  return named.row->show(*named.row, again, keys.text).front().text;
}

// The shell's words for the file as a whole on standard error, and the lines as
// JSON in the results.
class CheckJsonReporter final : public ShellReporter {
 public:
  CheckJsonReporter(std::string_view dataName, std::ostream& out, std::ostream& err)
      : ShellReporter({}, dataName, out, err, Diagnostics::withFailures) {}

  void interpreted(const std::vector<SettingLine>& lines,
                   const std::vector<LineResult>& results) override {
    lines_ = lines;
    results_ = results;
  }

  void checked(std::size_t, std::size_t, const KeyAreas& keys, const EditImage& image) override {
    for (std::size_t i = 0; i < lines_.size(); ++i) {
      const SettingLine& line = lines_[i];
      const LineResult& result = results_[i];
      const NamedSetting named = namedSetting(line.text);
      const bool isRefused = result.outcome != LineOutcome::accepted;
      const std::optional<std::string> shown =
          isRefused ? std::nullopt : shownFor(line, named, keys, image);
      results() << fmt::format(kObject, line.lineNumber,
                               jsonString(named.row ? named.row->name : named.keyword),
                               named.key ? std::to_string(*named.key) : std::string(kNull),
                               shown ? jsonString(*shown) : std::string(kNull), verdictOf(result),
                               result.note.empty() ? std::string(kNull) : jsonString(result.note));
    }
  }

 private:
  std::vector<SettingLine> lines_;
  std::vector<LineResult> results_;
};

}  // namespace

int checkDataFileAsJson(SystemServices& system, const RunOptions& options,
                        std::string_view dataName, std::ostream& out, std::ostream& err) {
  CheckJsonReporter reporter(dataName, out, err);
  return runRoad(system, {RoadStop::interpreted, NameForm::given, options}, reporter);
}
