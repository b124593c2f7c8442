#include "app/program.h"

#include "app/dialogue.h"
#include "customizer/edit_image.h"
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
    finishAndWriteBack(image, run);
  });
}
