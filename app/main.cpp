// Process entry: the command line, then the dialogue on the real terminal and
// file system.
#include <iostream>

#include "app/command_line.h"
#include "app/program.h"
#include "runtime/posix_system.h"

int main(int argc, char** argv) {
  if (const std::optional<int> status =
          handleArguments(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr)) {
    return *status;
  }
  PosixSystem system(OsCalls::real());
  const int status = runProgram(system);
  system.flushConsole();
  return status;
}
