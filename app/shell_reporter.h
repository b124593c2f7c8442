// The shell forms' words on the road (apply, --diff, --check): results on
// standard output, failures as "customizer: NAME: reason" and the data file's
// diagnostics as line_diagnostics.h says. Files are named as they were given,
// in the terminal-safe form, as is every text of the system's.
#pragma once

#include <ostream>
#include <sstream>
#include <string>
#include <string_view>

#include "app/road.h"
#include "app/terminal_safe_text.h"

class ShellReporter : public RoadReporter {
 public:
  // Where the data file's diagnostics go.
  enum class Diagnostics { withResults, withFailures };

  // The results are held back for `out`; the failures and the warnings about the
  // edit file go to `err` at once.
  ShellReporter(std::string_view editName, std::string_view dataName, std::ostream& out,
                std::ostream& err, Diagnostics diagnostics)
      : editName_(editName),
        dataName_(dataName),
        shownEditName_(terminalSafe(editName)),
        shownDataName_(terminalSafe(dataName)),
        out_(out),
        err_(err),
        diagnostics_(diagnostics == Diagnostics::withResults ? results_ : err) {}

  // The failures of the write-back name `name` (a file the run writes instead of
  // the edit file), in the terminal-safe form.
  void writesTo(std::string_view name) { shownWrittenName_ = terminalSafe(name); }

  std::optional<TypedNames> names() override { return TypedNames{editName_, dataName_}; }
  void cannotRead(RoadFile file, const RuntimeError& error) override;
  void editFileRefused(std::uint16_t code) override;
  void dataFileRefused(const LineReader& reader, std::uint16_t code) override;
  void givenLinesRefused(std::uint16_t code) override;
  void dataFileRead(const LineReader& reader) override;
  void interpreted(const std::vector<SettingLine>& lines,
                   const std::vector<LineResult>& results) override;
  // The keys on `err`, and the options that let the run go on.
  void keysLost(const std::vector<LostKeyText>& lost) override;
  void decided(const Decision& decision) override;
  void cannotKeepCopy(std::string_view backupName, const SystemError& error) override;
  // The error's text, which says where a file is kept.
  void cannotWriteBack(const SystemError& error, const WriteBackNote&) override;
  // "customizer: NAME: " and the note, on `err`.
  void noted(std::string_view note) override;
  // "Sf-key: N bytes free" and "Function complete!!" in the results, each ended
  // by "\n" (the platform's line end on a text stream).
  void complete(std::size_t sfKeyFree) override;
  // "customizer: " and the system's text.
  void tooLittleMemory() override;
  // Writes the results, if any, to `out`; results that cannot be written are
  // "customizer: write error" and the reason on `err`.
  bool delivered() override;

 protected:
  // The names as the messages show them: terminal-safe.
  std::string_view editName() const { return shownEditName_; }
  std::string_view dataName() const { return shownDataName_; }
  // The results held back.
  std::ostream& results() { return results_; }

 private:
  std::string editName_;
  std::string dataName_;
  std::string shownEditName_;
  std::string shownDataName_;
  // The file that the write-back writes: the edit file unless writesTo says.
  std::string shownWrittenName_ = shownEditName_;
  std::ostream& out_;
  std::ostream& err_;
  std::ostringstream results_;
  std::ostream& diagnostics_;
};
