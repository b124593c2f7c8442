#include "app/apply_mode.h"

#include <fmt/format.h>

#include <filesystem>
#include <optional>
#include <string>

#include "app/changed_settings.h"
#include "app/shell_messages.h"
#include "app/shell_reporter.h"
#include "app/terminal_safe_text.h"

namespace {

// What a verbose run says, before its report.
constexpr std::string_view kOpened = "{}: opened {}\n";
constexpr std::string_view kOpenedStandardInput = "{}: reading standard input\n";
constexpr std::string_view kWritten = "{}: settings changed: {}\n";
constexpr std::string_view kWrittenWithBackup = "{}: settings changed: {}; backup {}\n";
constexpr std::string_view kWrittenToStandardOutput = "standard output: settings changed: {}\n";

// Apply's words, which a quiet run keeps to its failures and diagnostics, and a
// verbose one gives the files opened and written. Where the image goes to
// standard output, it is all that goes there, and the report goes with the
// failures.
class ApplyReporter final : public ShellReporter {
 public:
  ApplyReporter(std::string_view editName, std::string_view dataName, const RunOptions& options,
                std::ostream& out, std::ostream& err)
      : ShellReporter(editName, dataName, imageToOut(options) ? err : out, err,
                      Diagnostics::withFailures),
        options_(options),
        out_(out),
        err_(err) {
    if (options.output && !imageToOut(options)) writesTo(*options.output);
  }

  void opened(RoadFile file, std::string_view name) override {
    if (!options_.verbose) return;
    const std::string_view given = file == RoadFile::edit ? editName() : dataName();
    if (file == RoadFile::edit) editOpened_ = name;
    results() << (name.empty() ? fmt::format(kOpenedStandardInput, given)
                               : fmt::format(kOpened, given, terminalSafe(name)));
  }

  void decided(const Decision& decision) override {
    if (options_.verbose) changed_ = changedSettings(decision.before, decision.after);
  }

  void written(const WriteBackOutcome& outcome) override {
    if (!options_.verbose) return;
    if (imageToOut(options_)) {
      results() << fmt::format(kWrittenToStandardOutput, changed_);
      return;
    }
    const std::string name = options_.output ? *options_.output : editOpened_;
    // The backup lies beside the file written, in its folder.
    const std::string backup =
        std::filesystem::path(name).replace_filename(outcome.backupName).string();
    results() << (options_.backup && !outcome.madeNew
                      ? fmt::format(kWrittenWithBackup, terminalSafe(name), changed_,
                                    terminalSafe(backup))
                      : fmt::format(kWritten, terminalSafe(name), changed_));
  }

  void complete(std::size_t sfKeyFree) override {
    if (!options_.quiet) ShellReporter::complete(sfKeyFree);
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

  const RunOptions& options_;
  std::ostream& out_;
  std::ostream& err_;
  // The name the edit file was opened by, and how many settings the run changes.
  std::string editOpened_;
  std::size_t changed_ = 0;
  // The image for standard output, once the run has one.
  std::string image_;
};

}  // namespace

int applyDataFile(SystemServices& system, const RunOptions& options, std::string_view editName,
                  std::string_view dataName, std::ostream& out, std::ostream& err) {
  ApplyReporter reporter(editName, dataName, options, out, err);
  return runRoad(system, {RoadStop::written, NameForm::given, options}, reporter);
}
