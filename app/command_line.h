// The program's command line:
//
//   customizer                      the dialogue
//   customizer EDIT DATA            apply DATA to EDIT without asking
//   customizer --check DATA         check DATA, write nothing
//   customizer --show EDIT          print EDIT's settings as a data file
//   customizer --help | --version   (also -h, -V)
//
// Options may stand anywhere before "--", which ends them; every other argument
// is a name, taken whole.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "os/system.h"

enum class Mode { dialogue, apply, check, show, help, version, badArguments };

struct CommandLine {
  Mode mode = Mode::dialogue;
  // apply: the edit name and the data name; check: the data name; show: the edit name.
  std::vector<std::string> names;
  // badArguments: what is wrong, as "unrecognized option '--x'".
  std::string complaint;
};

// The mode and names that the arguments after the program's name ask for.
CommandLine parseCommandLine(const std::vector<std::string>& args);

// Runs what `command` asks for against `system` and returns the exit status. The
// dialogue and apply show their messages on the system's console; --check,
// --show, --help and --version write their results to `out` and their failures
// to `err`, and results that cannot be written are a failure of their own.
int runCommandLine(const CommandLine& command, SystemServices& system, std::ostream& out,
                   std::ostream& err);
