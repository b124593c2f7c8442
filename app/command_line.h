// The program's command line:
//
//   customizer                      the dialogue
//   customizer EDIT DATA            apply DATA to EDIT without asking
//   customizer --diff EDIT DATA     what applying DATA would change, write nothing
//   customizer --check DATA         check DATA, write nothing
//   customizer --show EDIT          print EDIT's settings as a data file
//   customizer --help | --version   (also -h, -V)
//
// with --backup[=SUFFIX] (apply and the dialogue), --keep-keys (apply and
// --diff), -q/--quiet (apply) and --color[=WHEN] (apply, --diff, --check). Options may stand
// anywhere before "--", which ends them; every other argument is a name, taken whole; --help and
// --version win wherever they stand among the options. Two modes, or an option with a mode that
// does not take it, are a usage error: its complaint on one line, then a hint of --help.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "app/road.h"
#include "os/system.h"

// --color's WHEN: automatic colours only at a terminal, and never when NO_COLOR is
// set.
enum class ColourChoice { automatic, always, never };

enum class Mode { dialogue, apply, diff, check, show, help, version, badArguments };

struct CommandLine {
  Mode mode = Mode::dialogue;
  // apply and diff: the edit name and the data name; check: the data name; show:
  // the edit name.
  std::vector<std::string> names;
  // badArguments: what is wrong, as "unrecognized option '--x'".
  std::string complaint;
  RunOptions options;
  // apply, --diff, --check: whether the diagnostics and the results are coloured.
  ColourChoice colour = ColourChoice::automatic;
};

// The mode and names that the arguments after the program's name ask for.
CommandLine parseCommandLine(const std::vector<std::string>& args);

// Runs what `command` asks for against `system` and returns the exit status. The
// dialogue shows its messages on the system's console; the other modes write
// their results to `out` and their diagnostics and failures to `err`, and
// results that cannot be written are a failure of their own.
int runCommandLine(const CommandLine& command, SystemServices& system, std::ostream& out,
                   std::ostream& err);
