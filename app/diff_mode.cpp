/*
 * Renders the edit file before and after a run as --show text and compares the two. diffDataFile
 * passes a reporter to runRoad, which goes no further than the decision; the reporter's changes()
 * turns the decision's two images into lines, writes their difference and answers whether there is
 * one.
 */
#include "app/diff_mode.h"

#include <fmt/format.h>

#include <string>
#include <vector>

#include "app/shell_reporter.h"
#include "app/show_mode.h"
#include "app/unified_diff.h"
#include "customizer/settings_show.h"
#include "os/platform.h"

namespace {

// The lines of --show for `image`, its comment line first, so that a hunk's line
// numbers are those of --show's output.
std::vector<std::string> shownLines(std::string_view editName, const EditImage& image,
                                    const KeyText& text) {
  std::vector<std::string> lines = {shownHeader(editName)};
  for (ShownLine& line : showSettings(image, text))
    lines.push_back(std::move(line.text));
  return lines;
}

class DiffReporter final : public ShellReporter {
 public:
  DiffReporter(const KeyText& text, std::string_view editName, std::string_view dataName,
               std::ostream& out, std::ostream& err)
      : ShellReporter(editName, dataName, out, err, Diagnostics::withFailures), text_(text) {}

  bool changes(const Decision& decision) override {
    const std::string diff =
        unifiedDiff(shownLines(editName(), decision.before, text_),
                    shownLines(editName(), decision.after, text_), editName(),
                    fmt::format("{} after {}", editName(), dataName()), kTextLineEnd);
    results() << diff;
    // The answer rests on the shown lines alone: images whose --show lines are equal count as
    // unchanged.
    return !diff.empty();
  }

 private:
  // Held by reference, so the RunOptions given to diffDataFile must outlive the reporter, a local
  // of that function.
  const KeyText& text_;
};

}  // namespace

int diffDataFile(SystemServices& system, const RunOptions& options, std::string_view editName,
                 std::string_view dataName, std::ostream& out, std::ostream& err) {
  DiffReporter reporter(options.keyText, editName, dataName, out, err);
  return runRoad(system, {RoadStop::decided, NameForm::given, options}, reporter);
}
