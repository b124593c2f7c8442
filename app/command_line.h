// The program's command line:
//
//   customizer                      the dialogue
//   customizer EDIT DATA            apply DATA to EDIT without asking
//   customizer --diff EDIT DATA     what applying DATA would change, write nothing
//   customizer --check DATA         check DATA, write nothing
//   customizer --check --json DATA  the same, each setting line as a JSON object
//   customizer --show EDIT          print EDIT's settings as a data file
//   customizer --codepage=list      list the code pages
//   customizer --help | --version   (also -h, -V)
//   customizer --set LINE... EDIT   apply the lines given to EDIT
//   customizer --get KEYWORD EDIT   print one setting of EDIT
//
// with --backup[=SUFFIX] (apply, --set and the dialogue), --keep-keys or
// --clear-keys (apply, --diff and --check), --set with --diff, which then takes
// EDIT alone, --codepage=CP or -C CP (apply, --set, --get, --diff, --check and
// --show, which else take the environment's CUSTOMIZER_CODEPAGE), -q/--quiet and
// -v/--verbose, of which the last one given holds, and -o FILE/--output=FILE
// (apply and --set; "-o -" is standard output, refused at a terminal and with
// --backup), and --color[=WHEN] (apply, --diff, --check). --set, --get and
// --output take their value as the next argument or after "=", -o also joined
// to it (-oFILE). Options may stand anywhere
// before "--", which ends them; every other argument is a name, taken whole;
// --help and --version win wherever they stand among the options. Two modes, or
// an option with a mode that does not take it, are a usage error: its complaint on
// one line, then a hint of --help.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/road.h"
#include "os/system.h"
#include "runtime/code_page.h"

// The environment variable that gives the code page where no option does.
inline constexpr std::string_view kCodePageVariable = "CUSTOMIZER_CODEPAGE";

// --color's WHEN: automatic colours only at a terminal, and never when NO_COLOR is
// set.
enum class ColourChoice { automatic, always, never };

enum class Mode {
  dialogue,
  apply,
  diff,
  check,
  show,
  codePageList,
  help,
  version,
  set,
  get,
  badArguments
};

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
  // get: the keyword asked for.
  std::string keyword;
  // The code page that key text is stored in, if one is asked for; the run opens
  // its conversion (options.keyText).
  const CodePage* codePage = nullptr;
  // check: the lines as JSON (check_json_mode.h).
  bool json = false;
};

// The mode and names that the arguments after the program's name ask for, with
// the value of CUSTOMIZER_CODEPAGE if the environment has it.
CommandLine parseCommandLine(const std::vector<std::string>& args,
                             const std::optional<std::string>& environmentCodePage = std::nullopt);

// Runs what `command` asks for against `system` and returns the exit status. The
// dialogue shows its messages on the system's console; the other modes write
// their results to `out` and their diagnostics and failures to `err`, and
// results that cannot be written are a failure of their own.
int runCommandLine(const CommandLine& command, SystemServices& system, std::ostream& out,
                   std::ostream& err);
