#include "app/program.h"

#include "app/dialogue.h"
#include "customizer/edit_image.h"
#include "customizer/settings.h"
#include "datafile/line_reader.h"
#include "runtime/console_writer.h"
#include "runtime/error_trap.h"

int runProgram(SystemServices& system) {
  ConsoleWriter console(system);
  ErrorTrap trap(console);
  const RunContext run{system, console, trap};
  return ErrorTrap::runToEnd([&] {
    const TypedNames names = startDialogue(run);
    EditImage image;
    loadEditImage(image, names.editName, run);
    LineReader reader(run);
    reader.open(names.dataName);
    const std::vector<std::string> lines = collectSettingLines(reader, run);
    interpretAll(lines, image, run);
  });
}
