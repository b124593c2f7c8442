// Process entry: the command line, on the real terminal and file system.
#include <iostream>

#include "app/command_line.h"
#include "runtime/posix_system.h"

int main(int argc, char** argv) {
  const CommandLine command = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  PosixSystem system(OsCalls::real());
  const int status = runCommandLine(command, system, std::cout, std::cerr);
  system.flushConsole();
  return status;
}
