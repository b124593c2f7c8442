#include "app/apply_mode.h"

#include "app/shell_reporter.h"

namespace {

// Apply's words, which a quiet run keeps to its failures and diagnostics.
class ApplyReporter final : public ShellReporter {
 public:
  ApplyReporter(std::string_view editName, std::string_view dataName, std::ostream& out,
                std::ostream& err, bool quiet)
      : ShellReporter(editName, dataName, out, err, Diagnostics::withFailures), quiet_(quiet) {}

  void complete(std::size_t sfKeyFree) override {
    if (!quiet_) ShellReporter::complete(sfKeyFree);
  }

 private:
  bool quiet_;
};

}  // namespace

int applyDataFile(SystemServices& system, const RunOptions& options, std::string_view editName,
                  std::string_view dataName, std::ostream& out, std::ostream& err) {
  ApplyReporter reporter(editName, dataName, out, err, options.quiet);
  return runRoad(system, {RoadStop::written, NameForm::given, options}, reporter);
}
