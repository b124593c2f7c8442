/*
 * Turns the arguments into a CommandLine and runs the mode they ask for. parseCommandLine gathers
 * options and names in one pass, settles the mode, then holds the options against that mode's row
 * in kModes; a complaint comes back as a badArguments command. runCommandLine reports such a
 * complaint, or else wraps the streams for colour, opens the code page and calls the row's run
 * function. The usage and much of the help are built from the same table, so a mode's row decides
 * both what is accepted and what is described.
 */
#include "app/command_line.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <optional>
#include <span>
#include <sstream>
#include <string_view>
#include <utility>

#include "app/apply_mode.h"
#include "app/check_json_mode.h"
#include "app/check_mode.h"
#include "app/coloured_stream.h"
#include "app/colours.h"
#include "app/diff_mode.h"
#include "app/exit_status_table.h"
#include "app/filled_text.h"
#include "app/get_mode.h"
#include "app/program.h"
#include "app/shell_messages.h"
#include "app/show_mode.h"
#include "app/terminal_safe_text.h"
#include "customizer/key_strings.h"
#include "customizer/keyword_table.h"
#include "os/platform.h"
#include "runtime/code_page.h"
#include "runtime/exit_status.h"

namespace {

constexpr std::string_view kAbout =
    "Customises an installed copy of the Brimla-Editor series text editor.\n"
    "\n"
    "With no argument the program asks for the editor's edit file (\"Edit name: \",\n"
    "default extension .ARY) and for a data file of setting lines (\"Data file: \",\n"
    "default extension .DAT). It checks every line, and only when all of them are\n"
    "sound does it rewrite the settings' places in the edit file, nothing else.\n";
// Options that modify a run; those that choose a mode have their help in kModes. The lines are
// broken by hand, since runHelp adds this text without filling it.
constexpr std::string_view kOptionsHelp =
    "  --backup[=SUFFIX]  with EDIT DATA, --set or the dialogue: keep EDIT's old\n"
    "                 contents as EDIT and SUFFIX (\"~\" when none is given) before\n"
    "                 writing it; --backup=numbered keeps them as EDIT.~1~, .~2~,\n"
    "                 ... (one past the highest), --backup=existing numbered where\n"
    "                 a numbered backup is there already, else as EDIT~\n"
    "  --keep-keys    with EDIT DATA, --diff or --check: keep every key that DATA\n"
    "                 does not name, and take key lines in any order\n"
    "  --clear-keys   with EDIT DATA, --diff or --check: empty every key that DATA\n"
    "                 does not name, as the dialogue does, and take key lines in\n"
    "                 order; without either option a run that would empty a key\n"
    "                 that holds text is refused\n"
    "  -C, --codepage=CP  with EDIT DATA, --set, --get, --diff, --check or --show:\n"
    "                 key strings and fkname are UTF-8 in DATA and stored in the\n"
    "                 DOS code page CP: 437, 850, 852, 857, 860, 863, 865, 866 or\n"
    "                 932, or a name such as cp850 or shift_jis (CUSTOMIZER_CODEPAGE\n"
    "                 when not given)\n"
    "  --json         with --check: each setting line as a JSON object on a line of\n"
    "                 its own (line, keyword, key, shown, verdict, reason)\n"
    "  -o, --output=FILE  with EDIT DATA or --set: write the customised edit file\n"
    "                 to FILE, taken as given, and leave EDIT as it was; FILE \"-\"\n"
    "                 is standard output, which is refused at a terminal\n"
    "  -q, --quiet    with EDIT DATA or --set: print nothing on success\n"
    "  -v, --verbose  with EDIT DATA or --set: name the files opened and what was\n"
    "                 written; of -q and -v the last one given holds\n"
    "  --color[=WHEN]  with EDIT DATA, --set, --diff or --check: colour the\n"
    "                 diagnostics and the diff, WHEN always, never or auto (the\n"
    "                 default: at a terminal, unless NO_COLOR is set)\n"
    "  --             end the options: what follows are names\n"
    "\n"
    "A name that is a file exactly as given is that file; otherwise the default\n"
    "extension is added and case is ignored, as in the dialogue. \"-\" as DATA, or as\n"
    "the EDIT of --show, is standard input.\n";
constexpr std::string_view kExitStatusStart = "Exit status:";
// The statuses' column of the help's table of exit statuses.
constexpr std::string_view kStatusColumn = "  {:<5}";
constexpr std::string_view kKeywordsStart = "The data file's keywords:";
constexpr std::string_view kKeywordsEnd = "See customizer(1).";
// The help's list of keywords is filled with words up to this width.
constexpr std::size_t kHelpWidth = 79;

constexpr std::string_view kUsageStart = "usage: ";
constexpr std::string_view kUsageIndent = "       ";
constexpr std::string_view kUnrecognized = "unrecognized option '{}'";
constexpr std::string_view kUnexpected = "unexpected argument '{}'";
constexpr std::string_view kCannotBeCombined = "{} and {} cannot be combined";
constexpr std::string_view kBackupOption = "--backup";
constexpr std::string_view kKeepKeysOption = "--keep-keys";
constexpr std::string_view kJsonOption = "--json";
constexpr std::string_view kDefaultBackupSuffix = "~";
// The values of --backup that name a way of numbering rather than a suffix.
constexpr std::string_view kNumberedBackups = "numbered";
constexpr std::string_view kExistingBackups = "existing";
constexpr std::string_view kBackupOnlyWith =
    "--backup works only with EDIT DATA, --set or the dialogue";
constexpr std::string_view kClearKeysOption = "--clear-keys";
constexpr std::string_view kKeysOptionOnlyWith = "{} works only with EDIT DATA, --diff or --check";
constexpr std::string_view kSetOption = "--set";
constexpr std::string_view kGetOption = "--get";
constexpr std::string_view kNeedsValue = "{} needs {}";
constexpr std::string_view kSetValue = "a setting line";
constexpr std::string_view kGetValue = "a keyword";
constexpr std::string_view kSetOnlyWith = "--set works only with EDIT or --diff";
constexpr std::string_view kOneLine = "--set takes one line, without line ends";
constexpr std::string_view kJsonOnlyWith = "--json works only with --check";
constexpr std::string_view kEmptySuffix = "--backup= needs a suffix";
constexpr std::string_view kCodePageOption = "--codepage";
constexpr std::string_view kCodePageShort = "-C";
constexpr std::string_view kListCodePages = "list";
constexpr std::string_view kNeedsCodePage = "{} needs a code page; --codepage=list lists them";
constexpr std::string_view kUnknownCodePage = "unknown code page '{}'; --codepage=list lists them";
constexpr std::string_view kUnknownCodePageIn =
    "{} holds '{}', which is no code page; --codepage=list lists them";
constexpr std::string_view kCodePageOnlyWith =
    "--codepage works only with EDIT DATA, --set, --get, --diff, --check or --show";
constexpr std::string_view kCodePageMissing =
    "this system cannot convert code page {}; --codepage=list says which it can";
// The lines of --codepage=list.
constexpr std::string_view kCodePageLine = "{:<4} {}\n";
constexpr std::string_view kMissingCodePageLine = "{:<4} {} (this system cannot convert it)\n";

constexpr std::string_view kOutputOption = "--output";
constexpr std::string_view kOutputShort = "-o";
constexpr std::string_view kOutputValue = "a file's name";
constexpr std::string_view kOutputToTerminal =
    "refusing to write the edit file to a terminal; give -o a file's name, or send standard "
    "output to a file or a pipe";
constexpr std::string_view kStandardOutputOption = "-o -";
constexpr std::string_view kVerboseOption = "--verbose";
constexpr std::string_view kVerboseShort = "-v";
constexpr std::string_view kQuietOption = "--quiet";
constexpr std::string_view kQuietShort = "-q";
constexpr std::string_view kColourOption = "--color";
// The options of a run that writes: apply and --set.
constexpr std::string_view kWritingOptionOnlyWith = "{} works only with EDIT DATA or --set";
constexpr std::string_view kColourOnlyWith =
    "--color works only with EDIT DATA, --set, --diff or --check";
constexpr std::string_view kBadColourChoice = "--color takes always, never or auto, not '{}'";
// The environment variable that asks for no colour, whatever the terminal.
constexpr const char* kNoColour = "NO_COLOR";
constexpr std::string_view kSuffixNeedsEquals =
    "a suffix of --backup is given after \"=\", as --backup={}";
// What a usage error ends with, after its one line.
constexpr std::string_view kTryHelp = "Try 'customizer --help' for more information.\n";

// What an option that takes a value needs, for the complaint that it is missing.
std::string_view valueOf(std::string_view option) {
  // Whatever is not --set or --get is taken for --output, the one other option that
  // parseCommandLine asks about.
  if (option == kSetOption) return kSetValue;
  if (option == kGetOption) return kGetValue;
  return kOutputValue;
}

// The backup that --backup=VALUE asks for: numbered or existing as cp names
// them, else one of the suffix VALUE.
BackupNaming backupNamingOf(const std::string& value) {
  // These two words can therefore not serve as suffixes, while --backup=.bak gives the suffix
  // ".bak". The existing kind carries "~" as well, for the case that no numbered backup is there
  // yet.
  if (value == kNumberedBackups) return {BackupNaming::Kind::numbered};
  if (value == kExistingBackups)
    return {BackupNaming::Kind::existing, std::string(kDefaultBackupSuffix)};
  return {value};
}

// Only the exact words count. For anything else, the empty word of "--color=" included, the result
// is empty and parseCommandLine complains.
std::optional<ColourChoice> colourChoice(std::string_view when) {
  if (when == "always") return ColourChoice::always;
  if (when == "never") return ColourChoice::never;
  if (when == "auto") return ColourChoice::automatic;
  return std::nullopt;
}

// Whether output to a stream, a terminal or not, is coloured.
bool coloured(ColourChoice choice, bool terminal) {
  // always and never are settled without a look at the terminal or at NO_COLOR, so --color=always
  // colours even a pipe with NO_COLOR set. The automatic choice alone goes on to the test below.
  switch (choice) {
    case ColourChoice::always:
      return true;
    case ColourChoice::never:
      return false;
    case ColourChoice::automatic:
      break;
  }
  return terminal && !environmentSets(kNoColour);
}

// The fields are given by position, in the same order as in parseCommandLine's last return, so a
// change to the order of CommandLine's members has to reach both.
CommandLine bad(std::string complaint) {
  return {Mode::badArguments, {}, std::move(complaint), {}, {}, {}, nullptr, false};
}

// Runs a mode with its names and returns the exit status.
using ModeRun = int (*)(const CommandLine& command, SystemServices& system, std::ostream& out,
                        std::ostream& err);

// Of the options only the backup is handed on, which is also the only one that this mode's row
// accepts.
int runDialogue(const CommandLine& command, SystemServices& system, std::ostream&,
                std::ostream& err) {
  return runProgram(system, std::nullopt, command.options.backup, &err);
}

// --show: results that cannot be written are trouble.
int runShow(const CommandLine& command, SystemServices& system, std::ostream& out,
            std::ostream& err) {
  // The settings are collected in memory first, so that writeResults gets the complete text
  // together with the status of producing it.
  std::ostringstream results;
  const int status = showEditFile(system, command.names[0], results, err, command.options.keyText);
  return writeResults(results.str(), status, exit_status::kTrouble, out, err);
}

// Apply to `dataName`, unless the image would go to standard output at a
// terminal, which is refused as a usage error is.
int applyTo(const CommandLine& command, std::string_view dataName, SystemServices& system,
            std::ostream& out, std::ostream& err) {
  // Without -o the output is an empty optional, which compares unequal to any name, so the run
  // goes on. The test stands before applyDataFile, so a refusal comes before any of the work;
  // runApply and runSet both pass through it.
  if (command.options.output == kStandardOutputName && system.consoleIsTerminal()) {
    reportFailure(err, kOutputToTerminal);
    return exit_status::kUsageError;
  }
  return applyDataFile(system, command.options, command.names[0], dataName, out, err);
}

// The forms that take the road, which delivers their results itself.
int runApply(const CommandLine& command, SystemServices& system, std::ostream& out,
             std::ostream& err) {
  return applyTo(command, command.names[1], system, out, err);
}

int runDiff(const CommandLine& command, SystemServices& system, std::ostream& out,
            std::ostream& err) {
  // With --set lines EDIT is the only name, so names[1] does not exist and must not be touched.
  // The option's own text then stands in as the name of the data.
  const std::string_view dataName =
      command.options.givenLines.empty() ? std::string_view(command.names[1]) : kSetOption;
  return diffDataFile(system, command.options, command.names[0], dataName, out, err);
}

// Here names[0] is the data file, whereas in the other modes that take names it is the edit file.
int runCheck(const CommandLine& command, SystemServices& system, std::ostream& out,
             std::ostream& err) {
  if (command.json) return checkDataFileAsJson(system, command.options, command.names[0], out, err);
  return checkDataFile(system, command.options, command.names[0], out, err);
}

// --set: apply with the lines given, which messages call "--set".
int runSet(const CommandLine& command, SystemServices& system, std::ostream& out,
           std::ostream& err) {
  return applyTo(command, kSetOption, system, out, err);
}

int runGet(const CommandLine& command, SystemServices& system, std::ostream& out,
           std::ostream& err) {
  return getSetting(system, command.keyword, command.names[0], out, err, command.options.keyText);
}

// Declared ahead because kModes points to it, while its body reads kModes.
int runHelp(const CommandLine&, SystemServices&, std::ostream& out, std::ostream& err);

// --codepage=list: each code page by number and names, and whether this system
// converts it.
int runCodePageList(const CommandLine&, SystemServices& system, std::ostream& out,
                    std::ostream& err) {
  std::string text;
  for (const CodePage& page : codePages()) {
    // Drops the last character of the names. Were they empty, the count would wrap to the largest
    // size and substr would give an empty view.
    const std::string_view names = page.names.substr(0, page.names.size() - 1);
    // The page is opened just to learn whether that works; nothing is converted with it here.
    const bool converts = system.openCodePage(page.number) != nullptr;
    text += converts ? fmt::format(kCodePageLine, page.number, names)
                     : fmt::format(kMissingCodePageLine, page.number, names);
  }
  return writeResults(text, exit_status::kSuccess, exit_status::kOutputFailed, out, err);
}

int runVersion(const CommandLine&, SystemServices&, std::ostream& out, std::ostream& err) {
  // The pieces are joined as adjacent literals, so CUSTOMIZER_VERSION has to be a string literal
  // itself.
  return writeResults("customizer " CUSTOMIZER_VERSION "\n", exit_status::kSuccess,
                      exit_status::kOutputFailed, out, err);
}

// One mode as data: what asks for it, how many names it needs, which options it accepts and what
// runs it. parseCommandLine refuses options by these flags. The rows of kModes are filled by
// position, so a member added in the middle would shift the values of the rows that reach that
// far; at the end, with a default, it leaves them as they are.
struct ModeRow {
  Mode mode;
  // The options that ask for it; none for the modes that the names choose.
  std::array<std::string_view, 2> options;
  // An exact count: parseCommandLine refuses more names as well as fewer.
  std::size_t names;
  // The complaint when fewer names are given.
  std::string_view missingNames;
  ModeRun run;
  // The line of the usage that it starts, if any, and its line of the help.
  std::string_view usage;
  // Complete lines with their line ends, since runHelp adds them as they stand.
  std::string_view help;
  // The options of a run that it takes.
  bool takesBackup = false;
  // Covers --clear-keys as well as --keep-keys.
  bool takesKeepKeys = false;
  // --set's lines, which then take the place of its last name.
  bool takesSet = false;
  // Also decides whether the code page named in the environment is looked at.
  bool takesCodePage = false;
  // The options of the shell's output that it takes, and the colours of its
  // results at a terminal, if any.
  bool takesQuiet = false;
  // Permits --color and lets the diagnostics be coloured. What goes to standard output depends on
  // resultColour as well.
  bool takesColour = false;
  // Null leaves the results plain even under --color=always. Apply and --set have it so, hence
  // nothing they write to the output stream is painted.
  LineColour resultColour = nullptr;
  // -o FILE.
  bool takesOutput = false;
};

// The order of the rows is the order of the lines in the usage and the help. The flags at the end
// of a row stand for backup, key options, --set, code page, quiet and verbose, and colour; then
// come the result's colour and -o. So --diff's "false, true, true, true, false, true" means no
// backup, but key options, --set lines and a code page, no -q or -v, and colour. Flags left out
// are false.
constexpr std::array<ModeRow, 10> kModes = {{
    {Mode::dialogue, {}, 0, {}, runDialogue, "customizer [--backup[=SUFFIX]]", {}, true},
    {Mode::apply,
     {},
     2,
     "missing the data file's name after the edit file's",
     runApply,
     "customizer [--backup[=SUFFIX]] [--keep-keys | --clear-keys] EDIT DATA",
     "  EDIT DATA      apply DATA to EDIT without asking; refused lines on standard\n"
     "                 error as FILE:LINE: error: reason: text\n",
     true,
     true,
     false,
     true,
     true,
     true,
     nullptr,
     true},
    {Mode::diff,
     {"--diff"},
     2,
     "--diff needs the edit file's and the data file's names",
     runDiff,
     "customizer --diff [--keep-keys | --clear-keys] [-C CP] EDIT DATA",
     "  --diff EDIT DATA  show the lines of --show that a run would change, as\n"
     "                 diff -U0 does; write nothing; with --set, EDIT alone\n",
     false,
     true,
     true,
     true,
     false,
     true,
     colouredDiffLine},
    {Mode::check,
     {"--check"},
     1,
     "--check needs the data file's name",
     runCheck,
     "customizer --check [--keep-keys | --clear-keys] [-C CP] [--json] DATA",
     "  --check DATA   show each line that a run would refuse, and why; write nothing\n",
     false,
     true,
     false,
     true,
     false,
     true,
     colouredDiagnostic},
    {Mode::show,
     {"--show"},
     1,
     "--show needs the edit file's name",
     runShow,
     "customizer --show [-C CP] EDIT",
     "  --show EDIT    print EDIT's settings as a data file that reproduces them\n",
     false,
     false,
     false,
     true},
    {Mode::codePageList,
     {},
     0,
     {},
     runCodePageList,
     "customizer --codepage=list",
     "  --codepage=list  list the code pages, and those this system cannot convert\n"},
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
    {Mode::set,
     {},
     1,
     "--set needs the edit file's name",
     runSet,
     "customizer [--backup[=SUFFIX]] [-o FILE] --set 'LINE'... EDIT",
     "  --set 'LINE'   apply LINE (a setting line, such as 'tab = 4') to EDIT,\n"
     "                 keeping every key it does not name; may be given again\n",
     true,
     false,
     false,
     true,
     true,
     true,
     nullptr,
     true},
    {Mode::get,
     {"--get"},
     1,
     "--get needs the edit file's name",
     runGet,
     "customizer --get KEYWORD EDIT",
     "  --get KEYWORD EDIT  print EDIT's setting of KEYWORD as --show prints it\n",
     false,
     false,
     false,
     true},
}};

// The result of the search is used unchecked, so the mode must have a row. badArguments has none,
// which is why runCommandLine deals with it before it calls this.
const ModeRow& rowOf(Mode mode) {
  return *std::find_if(kModes.begin(), kModes.end(),
                       [mode](const ModeRow& row) { return row.mode == mode; });
}

// The code page that `arg` gives as --codepage=CP or -CCP, empty for --codepage
// or -C alone, which the next argument follows; nothing for any other argument.
std::optional<std::string_view> codePageValue(std::string_view arg) {
  // "-C437" gives "437" and "-C" gives an empty view. The view points into the argument, so it is
  // good only as long as that string lives.
  if (arg.starts_with(kCodePageShort)) return arg.substr(kCodePageShort.size());
  if (arg == kCodePageOption) return std::string_view();
  // The option alone has returned above, so an argument that starts with it is longer and the
  // index is in range. "--codepages" fails the test for "=" and gives nothing.
  if (arg.starts_with(kCodePageOption) && arg[kCodePageOption.size()] == '=')
    return arg.substr(kCodePageOption.size() + 1);
  return std::nullopt;
}

// The mode an option asks for, if it is one of ours.
std::optional<Mode> optionMode(std::string_view option) {
  // Rows with fewer than two options hold empty views, so an empty option would match the first
  // row, the dialogue's. The early scan of parseCommandLine passes over that mode, and its main
  // loop takes an empty argument as a name before it asks here.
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
    // Both pieces are seven characters wide, so the forms stand in one column below the first.
    text += text.empty() ? kUsageStart : kUsageIndent;
    text += row.usage;
    text += '\n';
  }
  return text;
}

// The keywords of the keyword table, keys as the range of their keywords, in
// lines filled up to kHelpWidth; then what the values of those whose rows say it
// must be.
std::string keywordList() {
  std::string words(kKeywordsStart);
  const std::span<const KeywordRow> table = keywordTable();
  // Goes by index because the last keyword is followed by a full stop and the others by a comma. A
  // row of keys adds one range from 1 to kKeysPerArea instead of a word for each key.
  for (std::size_t i = 0; i < table.size(); ++i) {
    const KeywordRow& row = table[i];
    words += ' ';
    words +=
        row.kind == KeywordKind::keys ? keyRange(row.name, 1, kKeysPerArea) : std::string(row.name);
    words += i + 1 < table.size() ? "," : ".";
  }
  std::string text = filledText({}, words, kHelpWidth, {});
  // What a value must be, as the error lines' notes say it.
  for (const KeywordRow& row : table) {
    if (row.takes.empty()) continue;
    text += "  " + whatItTakes(row) + '\n';
  }
  return text + std::string(kKeywordsEnd) + '\n';
}

// The table of exit statuses, after the sentence on which forms follow diff and
// grep.
std::string exitStatuses() {
  std::string text =
      filledText({}, fmt::format("{} {}", kExitStatusStart, kExitStatusIntro), kHelpWidth, {});
  // Formats an empty status to measure the column, two blanks and a field of five making 7, so the
  // indent follows when kStatusColumn changes.
  const std::string indent(fmt::format(kStatusColumn, "").size(), ' ');
  for (const ExitStatusRow& row : exitStatusTable())
    text += filledText(fmt::format(kStatusColumn, row.status), row.meaning, kHelpWidth, indent);
  return text;
}

int runHelp(const CommandLine&, SystemServices&, std::ostream& out, std::ostream& err) {
  std::string text = usage() + "\n" + std::string(kAbout) + "\n";
  for (const ModeRow& row : kModes)
    text += row.help;
  // Joined to the modes' lines without an empty line between, so that both read as one list of
  // options.
  text += kOptionsHelp;
  text += "\n" + exitStatuses();
  text += "\n" + keywordList();
  return writeResults(text, exit_status::kSuccess, exit_status::kOutputFailed, out, err);
}

}  // namespace

// Works in three stages: a scan for --help and --version, a pass that records each argument, and
// checks that need the mode. Checks against the mode have to wait for the end of the pass, because
// a later argument may still settle it: "--json --check SET" is as good as "--check --json SET".
// The first check that fails gives the complaint, so their order decides which one the user sees
// when several apply.
CommandLine parseCommandLine(const std::vector<std::string>& args,
                             const std::optional<std::string>& environmentCodePage) {
  // As GNU tools have it, --help and --version win wherever they stand among the
  // options, the first of them given.
  for (const std::string& arg : args) {
    // What follows "--" is a name, so a file called --help can still be given there.
    if (arg == "--") break;
    if (const std::optional<Mode> mode = optionMode(arg);
        mode == Mode::help || mode == Mode::version)
      return {*mode, {}, {}, {}, {}, {}};
  }
  std::optional<Mode> option;
  // The option as it was typed, so that a complaint names what the user wrote: "-Clist --diff" is
  // answered with "-Clist and --diff cannot be combined".
  std::string optionGiven;
  RunOptions options;
  std::optional<std::string_view> keysOption;
  std::string keyword;
  const CodePage* codePage = nullptr;
  bool json = false;
  bool colourGiven = false;
  ColourChoice colour = ColourChoice::automatic;
  std::vector<std::string> names;
  bool optionsEnded = false;
  // The name that stands right after a --backup without "=", which may be meant
  // as its suffix.
  std::optional<std::size_t> nameAfterBackup;
  bool backupLast = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    // Reads the flag and clears it at once, so it holds for just the one argument after --backup.
    const bool afterBackup = std::exchange(backupLast, false);
    // A copy, because the steps below cut the value off and put the long spelling in place of -o.
    std::string arg = args[i];
    // The options that take a value, as "--set LINE" or "--set=LINE".
    std::optional<std::string> value;
    // -o FILE or -oFILE, as --output FILE.
    if (!optionsEnded && arg.starts_with(kOutputShort)) {
      // "-oNEW.ARY" carries its value with it, while "-o" takes the next argument whatever it
      // looks like, "-" for standard output included. Moving i on keeps that argument from being
      // read again as a name or an option.
      if (arg.size() > kOutputShort.size()) {
        value = arg.substr(kOutputShort.size());
      } else if (i + 1 < args.size()) {
        value = args[++i];
      } else {
        return bad(fmt::format(kNeedsValue, kOutputShort, kOutputValue));
      }
      // From here on there is one spelling to test for. The loop below leaves it alone, since the
      // value is already set.
      arg = std::string(kOutputOption);
    }
    // Splits "--set=tab = 4" into the option and "tab = 4", or takes the next argument for "--set"
    // alone. Once a value is found the remaining rounds do nothing; otherwise the bare option left
    // in arg would swallow another argument. "--settings" fits neither case and is refused further
    // down as unrecognized.
    for (const std::string_view valued : {kSetOption, kGetOption, kOutputOption}) {
      if (value || optionsEnded || !arg.starts_with(valued)) continue;
      if (arg.size() > valued.size() && arg[valued.size()] == '=') {
        value = arg.substr(valued.size() + 1);
        arg = std::string(valued);
      } else if (arg == valued) {
        if (i + 1 == args.size()) return bad(fmt::format(kNeedsValue, valued, valueOf(valued)));
        value = args[++i];
      }
    }
    // A lone "-" is a name, and after "--" everything is, even what starts with a dash.
    if (optionsEnded || arg == "-" || !arg.starts_with('-')) {
      // Taken before the name is added, so it is the index the name is about to get.
      if (afterBackup) nameAfterBackup = names.size();
      names.push_back(arg);
    } else if (arg == "--") {
      optionsEnded = true;
    } else if (arg == kSetOption && value) {
      // Keeps each entry of givenLines to a single line; a repeated --set adds its line after the
      // earlier ones.
      if (value->find_first_of("\r\n") != std::string::npos) return bad(std::string(kOneLine));
      options.givenLines.push_back(*value);
    } else if (arg == kOutputOption && value) {
      if (value->empty()) return bad(fmt::format(kNeedsValue, kOutputOption, kOutputValue));
      // A later -o replaces an earlier one.
      options.output = *value;
    } else if (arg == kBackupOption) {
      // The bare option does not take the next argument as its suffix. The flag lets a name that
      // follows be remembered for the hint given when the count of names is wrong.
      options.backup = BackupNaming(std::string(kDefaultBackupSuffix));
      backupLast = true;
    } else if (arg.starts_with(std::string(kBackupOption) + "=")) {
      const std::string value = arg.substr(kBackupOption.size() + 1);
      // With an empty suffix the backup's name would be that of the edit file itself.
      if (value.empty()) return bad(std::string(kEmptySuffix));
      options.backup = backupNamingOf(value);
    } else if (arg == kQuietOption || arg == kQuietShort) {
      // Of --quiet and --verbose, the last one given holds.
      options.quiet = true;
      options.verbose = false;
    } else if (arg == kVerboseOption || arg == kVerboseShort) {
      options.verbose = true;
      options.quiet = false;
    } else if (arg == kColourOption) {
      colourGiven = true;
      // Set afresh, so that a bare --color after --color=always goes back to the automatic choice.
      colour = ColourChoice::automatic;
    } else if (arg.starts_with(std::string(kColourOption) + "=")) {
      colourGiven = true;
      const std::string when = arg.substr(kColourOption.size() + 1);
      const std::optional<ColourChoice> choice = colourChoice(when);
      if (!choice) return bad(fmt::format(kBadColourChoice, terminalSafe(when)));
      colour = *choice;
    } else if (arg == kKeepKeysOption || arg == kClearKeysOption) {
      // Giving the same option twice is accepted; only the two different ones clash.
      if (keysOption && *keysOption != arg)
        return bad(fmt::format(kCannotBeCombined, *keysOption, arg));
      // Stores one of the constants rather than arg, because keysOption is a view and arg ends
      // with this round of the loop.
      keysOption = arg == kKeepKeysOption ? kKeepKeysOption : kClearKeysOption;
      options.unnamedKeys = arg == kKeepKeysOption ? UnnamedKeys::kept : UnnamedKeys::emptied;
    } else if (std::optional<std::string_view> page = codePageValue(arg)) {
      // "--codepage=" gives an empty page too, but it is neither bare spelling, so it does not
      // take the next argument and is refused below.
      if (page->empty() && (arg == kCodePageOption || arg == kCodePageShort) &&
          i + 1 < args.size()) {
        page = args[++i];
      }
      if (page->empty()) return bad(fmt::format(kNeedsCodePage, arg));
      // "list" asks for a mode instead of naming a page, so it clashes with another mode's option
      // just as two such options do.
      if (*page != kListCodePages) {
        codePage = findCodePage(*page);
        if (codePage == nullptr) return bad(fmt::format(kUnknownCodePage, *page));
      } else if (option && *option != Mode::codePageList) {
        return bad(fmt::format(kCannotBeCombined, optionGiven, arg));
      } else {
        option = Mode::codePageList;
        optionGiven = arg;
      }
    } else if (arg == kJsonOption) {
      json = true;
    } else if (const std::optional<Mode> mode = optionMode(arg); !mode) {
      return bad(fmt::format(kUnrecognized, terminalSafe(arg)));
    } else if (option && *option != *mode) {
      return bad(fmt::format(kCannotBeCombined, optionGiven, terminalSafe(arg)));
    } else {
      // The same mode may be asked for again; with a second --get the later keyword holds.
      option = mode;
      optionGiven = arg;
      // A value that gets this far belongs to --get, since --set and --output with theirs were
      // handled in branches above.
      if (value) keyword = *value;
    }
  }
  const bool linesGiven = !options.givenLines.empty();
  // An option that names a mode comes first, then --set lines, then the mere presence of names. So
  // "--set 'tab = 4' --diff ED" is a diff with the line given, not a run that writes.
  const Mode mode = option          ? *option
                    : linesGiven    ? Mode::set
                    : names.empty() ? Mode::dialogue
                                    : Mode::apply;
  // The mode is settled now, and the checks that follow read what it accepts from its row.
  const ModeRow& row = rowOf(mode);
  if (options.backup && !row.takesBackup) return bad(std::string(kBackupOnlyWith));
  if (keysOption && !row.takesKeepKeys) return bad(fmt::format(kKeysOptionOnlyWith, *keysOption));
  if (options.quiet && !row.takesQuiet)
    return bad(fmt::format(kWritingOptionOnlyWith, kQuietOption));
  if (options.verbose && !row.takesQuiet)
    return bad(fmt::format(kWritingOptionOnlyWith, kVerboseOption));
  if (options.output && !row.takesOutput)
    return bad(fmt::format(kWritingOptionOnlyWith, kOutputOption));
  // A backup may go with -o and a file's name; just standard output rules it out.
  if (options.output == kStandardOutputName && options.backup)
    return bad(fmt::format(kCannotBeCombined, kBackupOption, kStandardOutputOption));
  if (colourGiven && !row.takesColour) return bad(std::string(kColourOnlyWith));
  // The mode of --set is tested by itself because its row has takesSet false: that flag means that
  // the lines replace a name, and there the one name, EDIT, is still needed.
  if (linesGiven && mode != Mode::set && !row.takesSet) return bad(std::string(kSetOnlyWith));
  // Lines given keep every key they do not name, unless asked otherwise.
  if (linesGiven && !keysOption) options.unnamedKeys = UnnamedKeys::kept;
  if (codePage != nullptr && !row.takesCodePage) return bad(std::string(kCodePageOnlyWith));
  // An option given wins over the environment, and an empty variable counts as none. Because the
  // row is asked first, an unknown page in the variable does not stop a mode that converts
  // nothing, such as the dialogue.
  if (codePage == nullptr && row.takesCodePage && environmentCodePage &&
      !environmentCodePage->empty()) {
    codePage = findCodePage(*environmentCodePage);
    if (codePage == nullptr) {
      return bad(fmt::format(kUnknownCodePageIn, kCodePageVariable, *environmentCodePage));
    }
  }
  // --diff wants two names, but with --set lines just EDIT, 2 - 1 = 1. The mode of --set keeps its
  // count of 1.
  const std::size_t wanted = linesGiven && row.takesSet ? row.names - 1 : row.names;
  // "--backup .bak ED SET" has three names where two are wanted, and the one after --backup is
  // ".bak", so the user is told to write --backup=.bak. With the right count the name after
  // --backup is simply a file's name. This has to stand before the two general complaints, which
  // would hide the hint.
  if (names.size() != wanted && nameAfterBackup)
    return bad(fmt::format(kSuffixNeedsEquals, terminalSafe(names[*nameAfterBackup])));
  // Names the first argument beyond the count wanted.
  if (names.size() > wanted) return bad(fmt::format(kUnexpected, terminalSafe(names[wanted])));
  // Rows that want no names cannot get here, so they may leave missingNames empty.
  if (names.size() < wanted) return bad(std::string(row.missingNames));
  // --check's one name is the data file's; the first of the others the edit file's.
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i].empty())
      return bad(emptyName(i == 0 && mode != Mode::check ? kEditFileWord : kDataFileWord));
  }
  if (json && mode != Mode::check) return bad(std::string(kJsonOnlyWith));
  return {mode,   std::move(names),   {},       std::move(options),
          colour, std::move(keyword), codePage, json};
}

int runCommandLine(const CommandLine& command, SystemServices& system, std::ostream& out,
                   std::ostream& err) {
  // Has to come before rowOf, which finds no row for this mode. The complaint goes to the plain
  // stream, as there is no row to say whether colour applies.
  if (command.mode == Mode::badArguments) {
    reportFailure(err, command.complaint);
    err << kTryHelp;
    return exit_status::kUsageError;
  }
  const ModeRow& row = rowOf(command.mode);
  // The diagnostics are coloured wherever they go; the results as the mode has it.
  std::optional<ColouredStream> colouredErr, colouredOut;
  // Each stream is judged by its own terminal: "customizer --diff ED SET 2>log" at a terminal
  // colours the diff but leaves the log plain. The wrappers are destroyed when this function
  // returns, after the mode has run, and then pass on a last line without a line end; out and err
  // must still be alive at that point.
  if (row.takesColour && coloured(command.colour, system.standardErrorIsTerminal()))
    colouredErr.emplace(err, colouredDiagnostic);
  if (row.resultColour && coloured(command.colour, system.consoleIsTerminal()))
    colouredOut.emplace(out, row.resultColour);
  std::ostream& results = colouredOut ? *colouredOut : out;
  std::ostream& diagnostics = colouredErr ? *colouredErr : err;
  if (command.codePage == nullptr) return row.run(command, system, results, diagnostics);
  const std::optional<CodePageText> text = openCodePageText(system, *command.codePage);
  if (!text) {
    // The arguments were sound and it is the system that lacks the page, hence kTrouble and not
    // kUsageError. The mode is not run at all, so nothing is written with unconverted keys.
    reportFailure(diagnostics, fmt::format(kCodePageMissing, command.codePage->number));
    return exit_status::kTrouble;
  }
  // The command is const, so the converter is put into a copy that is otherwise the same. Both the
  // copy and the text live until the run has returned.
  CommandLine converting = command;
  converting.options.keyText = KeyText(*text);
  return row.run(converting, system, results, diagnostics);
}
