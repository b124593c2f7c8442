/*
 * Plans a run without writing the edit file. planRun wraps planSteps, which loads the edit file,
 * reads the data file, interprets its lines into the loaded image and a separate KeyAreas, and
 * then finishes the key areas in that image. Each stage can end the run with a status and no plan,
 * so later stages can count on the earlier ones having succeeded.
 */
#include "app/shell_run.h"

#include <cerrno>
#include <new>
#include <vector>

#include "app/given_files.h"
#include "app/line_diagnostics.h"
#include "app/shell_data_file.h"
#include "app/shell_messages.h"
#include "customizer/data_error.h"
#include "customizer/key_strings.h"
#include "customizer/keyword_table.h"
#include "customizer/settings.h"
#include "os/platform.h"
#include "runtime/error_trap.h"
#include "runtime/exit_status.h"

namespace {

constexpr std::string_view kTheRunEmpties = "the run empties the ";
constexpr std::string_view kKeyString = "-key string";
constexpr std::string_view kAsNoLine = ", as no line of ";
constexpr std::string_view kNamesAnyKey = " names any ";
constexpr std::string_view kKeepThem =
    " key; --show prints them as lines, and --keep-keys leaves the area as it is";

// The warning for each key area that held strings and is rebuilt empty.
void reportLostKeys(std::ostream& err, std::string_view editName, std::string_view dataName,
                    const EditImage& before, const KeyAreas& keys) {
  // Only key areas that no line names a key of are looked at, and those that held nothing are
  // passed over. The count comes from the image as loaded. Three strings in an area shown as f
  // read "the run empties the 3 f-key strings"; one string drops the "s".
  for (const KeywordRow& row : keywordTable()) {
    if (row.kind != KeywordKind::keys || !namesNoKey(keys.at(row.place()))) continue;
    const std::size_t held = keyStringsHeld(before, row.place());
    if (held == 0) continue;
    const std::string area = areaName(row.name);
    reportFileWarning(
        err, editName,
        joined({kTheRunEmpties, std::to_string(held), " ", area, kKeyString, held == 1 ? "" : "s",
                kAsNoLine, dataName, kNamesAnyKey, area, kKeepThem}));
  }
}

PlanOutcome planSteps(SystemServices& system, const RunOptions& options, std::string_view editName,
                      std::string_view dataName, std::ostream& err) {
  // Optional because the value is made inside the try block but used after it.
  std::optional<LoadedEditFile> edit;
  try {
    edit.emplace(loadGivenEditFile(system, editName));
  } catch (const RuntimeError& error) {
    reportFailure(err, editName, error.cause.text());
    return {std::nullopt, error.exitStatus()};
  } catch (const DataError& error) {
    reportFailure(err, editName, notAnEditFile(error.code));
    return {std::nullopt, exit_status::kDataError};
  }
  const ShellDataFile file = readShellDataFile(system, dataName, err, err);
  if (file.outcome == ShellDataFile::Outcome::refused)
    return {std::nullopt, exit_status::kDataError};
  if (file.outcome == ShellDataFile::Outcome::unreadable) return {std::nullopt, file.status};
  const std::vector<SettingLine>& lines = file.lines;
  // Copied before interpretAll is handed the image to work on; the lost-key warning and the plan
  // both need the contents as loaded.
  const EditImage before = edit->image;
  KeyAreas keys;
  const std::vector<LineResult> results = interpretAll(lines, edit->image, keys);
  // One reported line is enough to refuse the whole run, so a plan never carries the settings of a
  // partly accepted data file.
  if (reportLineNotes(err, dataName, lines, results) > 0)
    return {std::nullopt, exit_status::kLineErrors};
  // The warning applies only when unnamed areas are rebuilt; with any other choice nothing is said
  // here.
  if (options.unnamedKeyAreas == UnnamedKeyAreas::rebuilt)
    reportLostKeys(err, editName, dataName, before, keys);
  // Runs after the last refusal and completes the image, so the plan must be built after it.
  const std::size_t sfKeyFree = finishKeyAreas(edit->image, keys, options.unnamedKeyAreas);
  return {PlannedRun{std::move(*edit), before, sfKeyFree}, exit_status::kSuccess};
}

}  // namespace

PlanOutcome planRun(SystemServices& system, const RunOptions& options, std::string_view editName,
                    std::string_view dataName, std::ostream& err) {
  try {
    return planSteps(system, options, editName, dataName, err);
  } catch (const std::bad_alloc&) {
    // Whatever the run held is freed by now, so the report can be made.
    const SystemError noMemory = systemError(ENOMEM);
    reportFailure(err, noMemory.text());
    return {std::nullopt, exitStatusFor(noMemory)};
  }
}
