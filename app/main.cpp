// Process entry: the dialogue on the real terminal and file system.
#include "app/program.h"
#include "runtime/posix_system.h"

int main() {
  PosixSystem system(OsCalls::real());
  const int status = runProgram(system);
  system.flushConsole();
  return status;
}
