#include "app/apply_mode.h"

#include <string>

#include "app/shell_messages.h"
#include "app/shell_reporter.h"

namespace {

// Apply's words, which a quiet run keeps to its failures and diagnostics. Where
// the image goes to standard output, it is all that goes there, and the report
// goes with the failures.
class ApplyReporter final : public ShellReporter {
 public:
  ApplyReporter(std::string_view editName, std::string_view dataName, const RunOptions& options,
                std::ostream& out, std::ostream& err)
      : ShellReporter(editName, dataName, imageToOut(options) ? err : out, err,
                      Diagnostics::withFailures),
        quiet_(options.quiet),
        out_(out),
        err_(err) {
    if (options.output && !imageToOut(options)) writesTo(*options.output);
  }

  void complete(std::size_t sfKeyFree) override {
    if (!quiet_) ShellReporter::complete(sfKeyFree);
  }

  void imageOut(std::span<const std::uint8_t> bytes) override {
    image_.assign(bytes.begin(), bytes.end());
  }

  bool delivered() override {
    if (!image_.empty() && !writeAll(image_, out_, err_)) return false;
    return ShellReporter::delivered();
  }

 private:
  static bool imageToOut(const RunOptions& options) {
    return options.output == kStandardOutputName;
  }

  bool quiet_;
  std::ostream& out_;
  std::ostream& err_;
  // The image for standard output, once the run has one.
  std::string image_;
};

}  // namespace

int applyDataFile(SystemServices& system, const RunOptions& options, std::string_view editName,
                  std::string_view dataName, std::ostream& out, std::ostream& err) {
  ApplyReporter reporter(editName, dataName, options, out, err);
  return runRoad(system, {RoadStop::written, NameForm::given, options}, reporter);
}
