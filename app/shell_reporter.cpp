/*
 * Turns the events of a run into shell output along two paths. Failures go to err_ at once through
 * reportFailure, while results gather in results_ until delivered() writes them to out_. The data
 * file's diagnostics follow whichever path diagnostics_ was bound to at construction, so held
 * diagnostics keep their order among the results and also wait for delivered().
 */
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

constexpr std::string_view kHoldsText = "{} holds text that {} does not name";
constexpr std::string_view kHoldText = "{} hold text that {} does not name";
constexpr std::string_view kWaysOn =
    "--keep-keys keeps every key that {} does not name, --clear-keys empties them";
constexpr std::string_view kWholeArea = "the {}-key area";
constexpr std::string_view kNoBackup = "no backup can be kept as {} beside it: {}";

}  // namespace

void ShellReporter::cannotRead(RoadFile file, const RuntimeError& error) {
  // The reason needs no terminalSafe here, because whyNotOpened has already applied it.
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

void ShellReporter::givenLinesRefused(std::uint16_t code) {
  reportGivenLinesError(diagnostics_, shownDataName_, code);
}

void ShellReporter::keysLost(const std::vector<LostKeyText>& lost) {
  std::vector<std::string> items;
  for (const LostKeyText& text : lost) {
    // Key 0 stands for the whole area, so it is named by its area and not by a key.
    items.push_back(text.key == 0 ? fmt::format(kWholeArea, areaName(text.prefix))
                                  : keyName(text.prefix, text.key));
  }
  // The verb follows the number of entries, not of keys: one whole area "holds", two single keys
  // "hold". `lost` must have at least one entry, or the sentence has no subject.
  reportFailure(err_, shownEditName_,
                fmt::format(fmt::runtime(items.size() == 1 ? kHoldsText : kHoldText),
                            inWords(items), shownDataName_));
  reportFailure(err_, shownEditName_, fmt::format(kWaysOn, shownDataName_));
}

void ShellReporter::decided(const Decision&) {}

void ShellReporter::cannotKeepCopy(std::string_view backupName, const SystemError& error) {
  // Failures of the write-back go under shownWrittenName_, which differs from the edit file's name
  // once writesTo has been called.
  reportFailure(err_, shownWrittenName_,
                fmt::format(kNoBackup, terminalSafe(backupName), terminalSafe(error.text())));
}

void ShellReporter::cannotWriteBack(const SystemError& error, const WriteBackNote&) {
  reportFailure(err_, shownWrittenName_, terminalSafe(error.text()));
}

void ShellReporter::noted(std::string_view note) {
  reportFailure(err_, shownWrittenName_, note);
}

void ShellReporter::complete(std::size_t sfKeyFree) {
  // Only buffered here: the user sees these lines when delivered() succeeds.
  results_ << fmt::format("{} {} {}{}{}{}", kSfKeyReport, sfKeyFree, kBytesFree, kTextLineEnd,
                          kComplete, kTextLineEnd);
}

void ShellReporter::tooLittleMemory() {
  reportFailure(err_, systemError(ENOMEM).text());
}

bool ShellReporter::delivered() {
  const std::string results = results_.str();
  // With nothing held back, out_ is not touched, so a broken output stream does not fail a run
  // that had no results. The buffer is not emptied, so a second call would write the same results
  // again.
  return results.empty() || writeAll(results, out_, err_);
}
