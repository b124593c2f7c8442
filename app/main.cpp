// Process entry: the command line, on the real console and file system.
#include <iostream>

#include "app/command_line.h"
#include "console/console.h"
#include "os/platform.h"

int main(int argc, char** argv) {
  const CommandLine command = parseCommandLine(commandLineArguments(argc, argv),
                                               environmentVariable(std::string(kCodePageVariable)));
  const std::unique_ptr<SystemServices> system = makeSystemServices(makeConsole);
  return runCommandLine(command, *system, std::cout, std::cerr);
}
