#include "app/diff_mode.h"

#include <string>
#include <vector>

#include "app/unified_diff.h"
#include "customizer/settings_show.h"
#include "os/platform.h"
#include "runtime/exit_status.h"

namespace {

constexpr std::string_view kAfter = " after ";

std::vector<std::string> shownLines(const EditImage& image) {
  std::vector<std::string> lines;
  for (ShownLine& line : showSettings(image))
    lines.push_back(std::move(line.text));
  return lines;
}

}  // namespace

int diffDataFile(SystemServices& system, const RunOptions& options, std::string_view editName,
                 std::string_view dataName, std::ostream& out, std::ostream& err) {
  const PlanOutcome outcome = planRun(system, options, editName, dataName, err);
  if (!outcome.plan) return exit_status::kTrouble;
  const std::string diff = unifiedDiff(
      shownLines(outcome.plan->before), shownLines(outcome.plan->edit.image), editName,
      std::string(editName) + std::string(kAfter) + std::string(dataName), kTextLineEnd);
  out << diff;
  return diff.empty() ? exit_status::kSuccess : exit_status::kNotSound;
}
