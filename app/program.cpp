#include "app/program.h"

#include <cerrno>
#include <new>

#include "app/data_file.h"
#include "app/dialogue.h"
#include "app/dialogue_reports.h"
#include "customizer/data_error.h"
#include "customizer/loaded_edit_file.h"
#include "customizer/settings.h"
#include "customizer/write_back.h"
#include "datafile/line_reader.h"
#include "os/platform.h"
#include "runtime/console_writer.h"
#include "runtime/error_trap.h"
#include "runtime/exit_status.h"

namespace {

// The road of a run, from the banner or the given names to its exit status.
int runSteps(const RunContext& run, const std::optional<TypedNames>& given,
             const std::optional<std::string>& backupSuffix) {
  // The default trap: a run-time error or a Data error ends the run here, with
  // its report, and with every file it opened closed on the way.
  try {
    const std::optional<TypedNames> names = given ? given : startDialogue(run);
    if (!names) return exit_status::kInputEnded;
    LoadedEditFile edit = loadEditFile(run.system, names->editName);
    LineReader reader(run.system, openDataFile(run.system, names->dataName));
    const std::vector<SettingLine> lines = collectSettingLines(reader);
    KeyAreas keys;
    const std::vector<LineResult> results = interpretAll(lines, edit.image, keys);
    if (!allAccepted(results)) {
      reportRefusedLines(run.console, lines, results);
      return exit_status::kLineErrors;
    }
    reportSfKeyFree(run.console, finishKeyAreas(edit.image, keys));
    if (backupSuffix) {
      if (const SysResult<> kept = keepBackup(run.system, edit, *backupSuffix); !kept.ok()) {
        reportWriteError(run.console);
        return exitStatusFor(kept.error);
      }
    }
    // A signal that would end the run meanwhile waits until the write-back's
    // report is out, so that no run ends in silence after it wrote the file.
    const EndingSignalsHeld held(run.system);
    if (const SysResult<WriteBackNote> written = writeBack(run.system, edit); !written.ok()) {
      reportWriteError(run.console);
      return exitStatusFor(written.error);
    }
    reportComplete(run.console);
    return exit_status::kSuccess;
  } catch (const RuntimeError& error) {
    ErrorTrap(run.console).report(error);
    return error.exitStatus();
  } catch (const DataError& error) {
    reportDataError(run.console, error.code);
    return exit_status::kDataError;
  } catch (const std::bad_alloc&) {
    // Whatever the run held is freed by now, so the report can be made.
    reportTooLittleMemory(run.console);
    return exitStatusFor(systemError(ENOMEM));
  }
}

}  // namespace

int runProgram(SystemServices& system, const std::optional<TypedNames>& given,
               const std::optional<std::string>& backupSuffix) {
  ConsoleWriter console(system);
  const int status = runSteps({system, console}, given, backupSuffix);
  // A run may end in mid-line ("E error "); the shell's prompt comes on a line of
  // its own, as it did on the old system.
  if (console.column() != 0 && system.consoleIsTerminal()) console.newLine();
  return status;
}
