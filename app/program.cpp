#include "app/program.h"

#include <fmt/format.h>

#include "app/dialogue_reports.h"
#include "app/road.h"
#include "app/shell_messages.h"
#include "app/terminal_safe_text.h"
#include "runtime/console_writer.h"
#include "runtime/error_trap.h"
#include "runtime/file_name.h"

namespace {

// The dialogue's words on the road, the original's, through the console writer.
class DialogueReporter final : public RoadReporter {
 public:
  DialogueReporter(const RunContext& run, const std::optional<TypedNames>& given)
      : run_(run), given_(given) {}

  std::optional<TypedNames> names() override {
    names_ = given_ ? given_ : startDialogue(run_);
    return names_;
  }
  // The default trap: a run-time error ends the run with its report.
  void cannotRead(RoadFile file, const RuntimeError& error) override {
    ErrorTrap(run_.console).report(error);
    if (error.cause.text().empty()) return;
    const NormalisedName name = typedName(file);
    cause_ = name.typedEmpty && kindOf(file).emptyNamesNoFile
                 ? emptyName(file == RoadFile::edit ? kEditFileWord : kDataFileWord)
                 : fmt::format("{}: {}", terminalSafe(name.name), terminalSafe(error.cause.text()));
  }
  void editFileRefused(std::uint16_t code) override { reportDataError(run_.console, code); }
  void dataFileRefused(const LineReader&, std::uint16_t code) override {
    reportDataError(run_.console, code);
  }
  void dataFileRead(const LineReader&) override {}
  void interpreted(const std::vector<SettingLine>& lines,
                   const std::vector<LineResult>& results) override {
    reportRefusedLines(run_.console, lines, results);
  }
  void decided(const Decision& decision) override {
    reportSfKeyFree(run_.console, decision.sfKeyFree);
  }
  void cannotKeepCopy(std::string_view, const SystemError&) override {
    reportWriteError(run_.console);
  }
  void cannotWriteBack(const SystemError&, const WriteBackNote& note) override {
    reportWriteError(run_.console);
    if (note) noted(*note);
  }
  void noted(std::string_view note) override {
    note_ = fmt::format("{}: {}", terminalSafe(typedName(RoadFile::edit).name), note);
  }
  void complete(std::size_t) override { reportComplete(run_.console); }
  void tooLittleMemory() override { reportTooLittleMemory(run_.console); }
  // Every word went straight to the console.
  bool delivered() override { return true; }

  // What caused the run-time error that ended the run, if one did.
  const std::optional<std::string>& cause() const { return cause_; }
  // Where the write-back keeps a file of another program's, if it kept one.
  const std::optional<std::string>& note() const { return note_; }

 private:
  static const FileKind& kindOf(RoadFile file) {
    return file == RoadFile::edit ? kEditFile : kDataFile;
  }
  NormalisedName typedName(RoadFile file) const {
    return normaliseName(file == RoadFile::edit ? names_->editName : names_->dataName,
                         kindOf(file).defaultExtension);
  }

  const RunContext& run_;
  const std::optional<TypedNames>& given_;
  std::optional<TypedNames> names_;
  std::optional<std::string> cause_;
  std::optional<std::string> note_;
};

}  // namespace

int runProgram(SystemServices& system, const std::optional<TypedNames>& given,
               const std::optional<BackupNaming>& backup, std::ostream* causes) {
  ConsoleWriter console(system);
  const RunContext run{system, console};
  DialogueReporter reporter(run, given);
  const int status = runRoad(
      system, {RoadStop::written, NameForm::typed, {backup, false, UnnamedKeys::emptied, {}}},
      reporter);
  // A run may end in mid-line ("E error "); the shell's prompt comes on a line of
  // its own, as it did on the old system.
  if (console.column() != 0 && system.consoleIsTerminal()) console.newLine();
  if (causes && reporter.cause() && system.consoleIsTerminal() &&
      system.standardErrorIsTerminal()) {
    system.flushConsole();
    reportFailure(*causes, *reporter.cause());
  }
  // Where a file of another program's is kept is said wherever someone reads it
  // at once; the console's bytes stay the original's.
  if (causes && reporter.note() && system.standardErrorIsTerminal()) {
    system.flushConsole();
    reportFailure(*causes, *reporter.note());
  }
  return status;
}
