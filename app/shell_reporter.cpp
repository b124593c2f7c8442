#include "app/shell_reporter.h"

#include <fmt/format.h>

#include <cerrno>

#include "app/dialogue_reports.h"
#include "app/line_diagnostics.h"
#include "app/shell_messages.h"
#include "app/terminal_safe_text.h"
#include "customizer/key_strings.h"
#include "os/platform.h"

namespace {

constexpr std::string_view kEmptiesKeyStrings =
    "the run empties the {0} {1}-key string{2}, as no line of {3} names any {1} key; --show "
    "prints them as lines, and --keep-keys leaves the area as it is";
constexpr std::string_view kNoBackup = "no backup can be kept as its name and \"{}\": {}";

}  // namespace

void ShellReporter::cannotRead(RoadFile file, const RuntimeError& error) {
  reportFailure(err_, file == RoadFile::edit ? shownEditName_ : shownDataName_,
                whyNotOpened(error.cause));
}

void ShellReporter::editFileRefused(std::uint16_t code) {
  reportFailure(err_, shownEditName_, notAnEditFile(code));
}

void ShellReporter::dataFileRefused(const LineReader& reader, std::uint16_t code) {
  reportDataFileError(diagnostics_, shownDataName_, reader, code);
}

void ShellReporter::dataFileRead(const LineReader& reader) {
  reportEncoding(diagnostics_, shownDataName_, reader);
}

void ShellReporter::interpreted(const std::vector<SettingLine>& lines,
                                const std::vector<LineResult>& results) {
  reportLineNotes(diagnostics_, shownDataName_, lines, results);
}

void ShellReporter::decided(const Decision& decision) {
  for (const EmptiedKeyArea& area : decision.emptied) {
    reportFileWarning(err_, shownEditName_,
                      fmt::format(kEmptiesKeyStrings, area.stringsHeld, areaName(area.prefix),
                                  area.stringsHeld == 1 ? "" : "s", shownDataName_));
  }
}

void ShellReporter::cannotKeepCopy(std::string_view suffix, const SystemError& error) {
  reportFailure(err_, shownEditName_,
                fmt::format(kNoBackup, terminalSafe(suffix), terminalSafe(error.text())));
}

void ShellReporter::cannotWriteBack(const SystemError& error) {
  reportFailure(err_, shownEditName_, terminalSafe(error.text()));
}

void ShellReporter::complete(std::size_t sfKeyFree) {
  results_ << fmt::format("{} {} {}{}{}{}", kSfKeyReport, sfKeyFree, kBytesFree, kTextLineEnd,
                          kComplete, kTextLineEnd);
}

void ShellReporter::tooLittleMemory() {
  reportFailure(err_, systemError(ENOMEM).text());
}

bool ShellReporter::delivered() {
  const std::string results = results_.str();
  return results.empty() || writeAll(results, out_, err_);
}
