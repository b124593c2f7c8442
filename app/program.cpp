#include "app/program.h"

#include <cerrno>
#include <new>

#include "app/dialogue.h"
#include "customizer/data_error.h"
#include "customizer/edit_image.h"
#include "customizer/settings.h"
#include "customizer/write_back.h"
#include "datafile/line_reader.h"
#include "runtime/console_writer.h"
#include "runtime/error_trap.h"
#include "runtime/exit_status.h"

namespace {
// The original's report of too little memory: " error " without a letter.
constexpr std::string_view kTooLittleMemory = " error ";

// The road of a run, from the banner or the given names to its exit status.
int runSteps(const RunContext& run, const std::optional<TypedNames>& given) {
  // The default trap: a run-time error or a Data error ends the run here, after
  // its report, with every file it opened closed on the way.
  try {
    const std::optional<TypedNames> names = given ? given : startDialogue(run);
    if (!names) return exit_status::kInputEnded;
    EditImage image = loadEditImage(names->editName, run);
    LineReader reader(run);
    reader.open(names->dataName);
    const std::vector<SettingLine> lines = collectSettingLines(reader, run);
    KeyAreas keys;
    if (!interpretAll(lines, image, keys, run)) return exit_status::kLineErrors;
    return finishAndWriteBack(image, keys, run);
  } catch (const RuntimeError& error) {
    return error.exitStatus;
  } catch (const DataError&) {
    return exit_status::kDataError;
  } catch (const std::bad_alloc&) {
    // Whatever the run held is freed by now, so the report can be made.
    run.console.print(kTooLittleMemory);
    return exitStatusForError(ENOMEM);
  }
}

}  // namespace

int runProgram(SystemServices& system, const std::optional<TypedNames>& given) {
  ConsoleWriter console(system);
  ErrorTrap trap(console);
  const int status = runSteps({system, console, trap}, given);
  // A run may end in mid-line ("E error "); the shell's prompt comes on a line of
  // its own, as it did on the old system.
  if (console.column() != 0 && system.consoleIsTerminal()) console.newLine();
  return status;
}
