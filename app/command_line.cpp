#include "app/command_line.h"

#include <cerrno>
#include <cstring>
#include <sstream>
#include <string_view>

#include "app/check_mode.h"
#include "app/program.h"
#include "app/shell_messages.h"
#include "app/show_mode.h"
#include "runtime/exit_status.h"

namespace {

constexpr std::string_view kUsage =
    "usage: customizer [EDIT DATA]\n"
    "       customizer --check DATA\n"
    "       customizer --show EDIT\n"
    "       customizer --help | --version\n";

constexpr std::string_view kHelp =
    "Customises an installed copy of the Brimla-Editor series text editor.\n"
    "\n"
    "With no argument the program asks for the editor's edit file (\"Edit name: \",\n"
    "default extension .ARY) and for a data file of setting lines (\"Data file: \",\n"
    "default extension .DAT). It checks every line, and only when all of them are\n"
    "sound does it rewrite the settings' places in the edit file, nothing else.\n"
    "\n"
    "  EDIT DATA      apply DATA to EDIT without asking, with the same messages\n"
    "  --check DATA   show each line that a run would refuse, and why; write nothing\n"
    "  --show EDIT    print EDIT's settings as a data file that reproduces them\n"
    "  -h, --help     show this text and end\n"
    "  -V, --version  show the version and end\n"
    "  --             end the options: what follows are names\n"
    "\n"
    "The data file's keywords: tab, insert, indent, blink, color, bcolor, ccolor,\n"
    "fcolor, wwrap, fkname, f1 to f10, sf1 to sf10. See customizer(1).\n";

constexpr std::string_view kUnrecognized = "unrecognized option ";
constexpr std::string_view kUnexpected = "unexpected argument ";
constexpr std::string_view kNoDataName = "missing the data file's name after the edit file's";
constexpr std::string_view kCheckWithoutName = "--check needs the data file's name";
constexpr std::string_view kShowWithoutName = "--show needs the edit file's name";
constexpr std::string_view kWriteError = "write error";

// The mode an option asks for, if it is one of ours.
std::optional<Mode> optionMode(std::string_view option) {
  if (option == "--check") return Mode::check;
  if (option == "--show") return Mode::show;
  if (option == "--help" || option == "-h") return Mode::help;
  if (option == "--version" || option == "-V") return Mode::version;
  return std::nullopt;
}

CommandLine bad(std::string_view complaint) {
  return {Mode::badArguments, {}, std::string(complaint)};
}

// A complaint about the argument `arg`.
CommandLine bad(std::string_view complaint, std::string_view arg) {
  return bad(std::string(complaint) + "'" + std::string(arg) + "'");
}

// How many names each mode takes.
std::size_t namesOf(Mode mode) {
  switch (mode) {
    case Mode::apply:
      return 2;
    case Mode::check:
    case Mode::show:
      return 1;
    default:
      return 0;
  }
}

// Writes `results`: those that cannot be written end with `failed` and a
// message on `err`.
int writeResults(const std::string& results, int status, int failed, std::ostream& out,
                 std::ostream& err) {
  errno = 0;
  out << results << std::flush;
  if (out) return status;
  if (errno == 0) {
    reportFailure(err, kWriteError);
  } else {
    reportFailure(err, kWriteError, std::strerror(errno));
  }
  return failed;
}

}  // namespace

CommandLine parseCommandLine(const std::vector<std::string>& args) {
  std::optional<Mode> option;
  std::vector<std::string> names;
  bool optionsEnded = false;
  for (const std::string& arg : args) {
    if (optionsEnded || arg == "-" || !arg.starts_with('-')) {
      names.push_back(arg);
    } else if (arg == "--") {
      optionsEnded = true;
    } else if (const std::optional<Mode> mode = optionMode(arg); !mode) {
      return bad(kUnrecognized, arg);
    } else if (option) {
      return bad(kUnexpected, arg);
    } else {
      option = mode;
    }
  }
  const Mode mode = option ? *option : names.empty() ? Mode::dialogue : Mode::apply;
  const std::size_t wanted = namesOf(mode);
  if (names.size() > wanted) return bad(kUnexpected, names[wanted]);
  if (names.size() < wanted) {
    return bad(mode == Mode::apply  ? kNoDataName
               : mode == Mode::show ? kShowWithoutName
                                    : kCheckWithoutName);
  }
  return {mode, std::move(names), {}};
}

int runCommandLine(const CommandLine& command, SystemServices& system, std::ostream& out,
                   std::ostream& err) {
  std::ostringstream results;
  switch (command.mode) {
    case Mode::dialogue:
      return runProgram(system);
    case Mode::apply:
      return runProgram(system, TypedNames{command.names[0], command.names[1]});
    case Mode::check: {
      const int status = checkDataFile(system, command.names[0], results, err);
      return writeResults(results.str(), status, exit_status::kTrouble, out, err);
    }
    case Mode::show: {
      const int status = showEditFile(system, command.names[0], results, err);
      return writeResults(results.str(), status, exit_status::kTrouble, out, err);
    }
    case Mode::help:
      return writeResults(std::string(kUsage) + "\n" + std::string(kHelp), exit_status::kSuccess,
                          exit_status::kOutputFailed, out, err);
    case Mode::version:
      return writeResults("customizer " CUSTOMIZER_VERSION "\n", exit_status::kSuccess,
                          exit_status::kOutputFailed, out, err);
    case Mode::badArguments:
      reportFailure(err, command.complaint);
      err << kUsage;
      return exit_status::kBadArguments;
  }
  return exit_status::kBadArguments;
}
