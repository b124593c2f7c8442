#include "app/apply_mode.h"

#include "app/shell_reporter.h"

int applyDataFile(SystemServices& system, const RunOptions& options, std::string_view editName,
                  std::string_view dataName, std::ostream& out, std::ostream& err) {
  ShellReporter reporter(editName, dataName, out, err, ShellReporter::Diagnostics::withFailures);
  return runRoad(system, {RoadStop::written, NameForm::given, options}, reporter);
}
