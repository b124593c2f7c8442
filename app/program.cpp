#include "app/program.h"

#include "app/dialogue.h"
#include "runtime/console_writer.h"
#include "runtime/error_trap.h"
#include "runtime/exit_status.h"

int runProgram(SystemServices& system) {
  ConsoleWriter console(system);
  ErrorTrap trap(console);
  return ErrorTrap::runToEnd([&] {
    startDialogue(system, console, trap);
    return exit_status::kSuccess;
  });
}
