#include "app/command_line.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <optional>
#include <span>
#include <sstream>
#include <string_view>

#include "app/check_mode.h"
#include "app/program.h"
#include "app/shell_messages.h"
#include "app/show_mode.h"
#include "customizer/key_strings.h"
#include "customizer/keyword_table.h"
#include "runtime/exit_status.h"

namespace {

constexpr std::string_view kAbout =
    "Customises an installed copy of the Brimla-Editor series text editor.\n"
    "\n"
    "With no argument the program asks for the editor's edit file (\"Edit name: \",\n"
    "default extension .ARY) and for a data file of setting lines (\"Data file: \",\n"
    "default extension .DAT). It checks every line, and only when all of them are\n"
    "sound does it rewrite the settings' places in the edit file, nothing else.\n";
constexpr std::string_view kEndOfOptionsHelp =
    "  --             end the options: what follows are names\n";
constexpr std::string_view kKeywordsStart = "The data file's keywords:";
constexpr std::string_view kKeywordsEnd = "See customizer(1).";
// The help's list of keywords is filled with words up to this width.
constexpr std::size_t kHelpWidth = 79;

constexpr std::string_view kUsageStart = "usage: ";
constexpr std::string_view kUsageIndent = "       ";
constexpr std::string_view kUnrecognized = "unrecognized option ";
constexpr std::string_view kUnexpected = "unexpected argument ";
constexpr std::string_view kWriteError = "write error";

CommandLine bad(std::string_view complaint) {
  return {Mode::badArguments, {}, std::string(complaint)};
}

// A complaint about the argument `arg`.
CommandLine bad(std::string_view complaint, std::string_view arg) {
  return bad(std::string(complaint) + "'" + std::string(arg) + "'");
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

// Runs a mode with its names and returns the exit status.
using ModeRun = int (*)(const std::vector<std::string>& names, SystemServices& system,
                        std::ostream& out, std::ostream& err);

int runDialogue(const std::vector<std::string>&, SystemServices& system, std::ostream&,
                std::ostream&) {
  return runProgram(system);
}

int runApply(const std::vector<std::string>& names, SystemServices& system, std::ostream&,
             std::ostream&) {
  return runProgram(system, TypedNames{names[0], names[1]});
}

// The results of --check and --show: those that cannot be written are trouble.
template <auto mode>
int runShellMode(const std::vector<std::string>& names, SystemServices& system, std::ostream& out,
                 std::ostream& err) {
  std::ostringstream results;
  const int status = mode(system, names[0], results, err);
  return writeResults(results.str(), status, exit_status::kTrouble, out, err);
}

int runHelp(const std::vector<std::string>&, SystemServices&, std::ostream& out, std::ostream& err);

int runVersion(const std::vector<std::string>&, SystemServices&, std::ostream& out,
               std::ostream& err) {
  return writeResults("customizer " CUSTOMIZER_VERSION "\n", exit_status::kSuccess,
                      exit_status::kOutputFailed, out, err);
}

struct ModeRow {
  Mode mode;
  // The options that ask for it; none for the modes that the names choose.
  std::array<std::string_view, 2> options;
  std::size_t names;
  // The complaint when fewer names are given.
  std::string_view missingNames;
  ModeRun run;
  // The line of the usage that it starts, if any, and its line of the help.
  std::string_view usage;
  std::string_view help;
};

constexpr std::array<ModeRow, 6> kModes = {{
    {Mode::dialogue, {}, 0, {}, runDialogue, "customizer [EDIT DATA]", {}},
    {Mode::apply,
     {},
     2,
     "missing the data file's name after the edit file's",
     runApply,
     {},
     "  EDIT DATA      apply DATA to EDIT without asking, with the same messages\n"},
    {Mode::check,
     {"--check"},
     1,
     "--check needs the data file's name",
     runShellMode<checkDataFile>,
     "customizer --check DATA",
     "  --check DATA   show each line that a run would refuse, and why; write nothing\n"},
    {Mode::show,
     {"--show"},
     1,
     "--show needs the edit file's name",
     runShellMode<showEditFile>,
     "customizer --show EDIT",
     "  --show EDIT    print EDIT's settings as a data file that reproduces them\n"},
    {Mode::help,
     {"--help", "-h"},
     0,
     {},
     runHelp,
     "customizer --help | --version",
     "  -h, --help     show this text and end\n"},
    {Mode::version,
     {"--version", "-V"},
     0,
     {},
     runVersion,
     {},
     "  -V, --version  show the version and end\n"},
}};

const ModeRow& rowOf(Mode mode) {
  return *std::find_if(kModes.begin(), kModes.end(),
                       [mode](const ModeRow& row) { return row.mode == mode; });
}

// The mode an option asks for, if it is one of ours.
std::optional<Mode> optionMode(std::string_view option) {
  for (const ModeRow& row : kModes) {
    if (std::find(row.options.begin(), row.options.end(), option) != row.options.end())
      return row.mode;
  }
  return std::nullopt;
}

std::string usage() {
  std::string text;
  for (const ModeRow& row : kModes) {
    if (row.usage.empty()) continue;
    text += text.empty() ? kUsageStart : kUsageIndent;
    text += row.usage;
    text += '\n';
  }
  return text;
}

// The keywords of the keyword table, keys as the range of their keywords, in
// lines filled up to kHelpWidth.
std::string keywordList() {
  std::vector<std::string> words = {std::string(kKeywordsStart)};
  const std::span<const KeywordRow> table = keywordTable();
  for (std::size_t i = 0; i < table.size(); ++i) {
    const KeywordRow& row = table[i];
    const std::string keyword = row.kind == KeywordKind::keys ? keyName(row.name, 1) + " to " +
                                                                    keyName(row.name, kKeysPerArea)
                                                              : std::string(row.name);
    words.push_back(keyword + (i + 1 < table.size() ? "," : "."));
  }
  words.emplace_back(kKeywordsEnd);
  std::string text = words.front();
  std::size_t lineStart = 0;
  for (std::size_t i = 1; i < words.size(); ++i) {
    if (text.size() - lineStart + 1 + words[i].size() > kHelpWidth) {
      text += '\n';
      lineStart = text.size();
    } else {
      text += ' ';
    }
    text += words[i];
  }
  return text + '\n';
}

int runHelp(const std::vector<std::string>&, SystemServices&, std::ostream& out,
            std::ostream& err) {
  std::string text = usage() + "\n" + std::string(kAbout) + "\n";
  for (const ModeRow& row : kModes)
    text += row.help;
  text += kEndOfOptionsHelp;
  text += "\n" + keywordList();
  return writeResults(text, exit_status::kSuccess, exit_status::kOutputFailed, out, err);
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
  const std::size_t wanted = rowOf(mode).names;
  if (names.size() > wanted) return bad(kUnexpected, names[wanted]);
  if (names.size() < wanted) return bad(rowOf(mode).missingNames);
  return {mode, std::move(names), {}};
}

int runCommandLine(const CommandLine& command, SystemServices& system, std::ostream& out,
                   std::ostream& err) {
  if (command.mode == Mode::badArguments) {
    reportFailure(err, command.complaint);
    err << usage();
    return exit_status::kBadArguments;
  }
  return rowOf(command.mode).run(command.names, system, out, err);
}
