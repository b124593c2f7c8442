// Process entry: the command line, on the real console and file system.
#include <iostream>
#include <optional>
#include <string>

#include "app/command_line.h"
#include "console/console.h"
#include "os/platform.h"

int main(int argc, char** argv) {
  const std::optional<std::string> codePage = environmentVariable(std::string(kCodePageVariable));
  CommandLine command = parseCommandLine(commandLineArguments(argc, argv), codePage);
  // Where a code page converts key text, the setting lines given are UTF-8 text,
  // as a data file's are, whatever the bytes of the names.
  if (command.codePage != nullptr)
    command.options.givenLines =
        parseCommandLine(commandLineText(argc, argv), codePage).options.givenLines;
  const std::unique_ptr<SystemServices> system = makeSystemServices(makeConsole);
  return runCommandLine(command, *system, std::cout, std::cerr);
}
