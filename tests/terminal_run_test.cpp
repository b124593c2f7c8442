// The program on a pseudo-terminal: the line editor, its template and the
// terminal's settings afterwards.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "tests/edit_file_fixture.h"
#include "tests/process_runner.h"
#include "tests/test_cases.h"

namespace {

// A shell on a new pseudo-terminal, with LC_ALL set to the given locale. Made by
// one of the two functions below.
class TerminalSession {
 public:
  // The program in a shell that prints the terminal's settings once the program
  // has ended.
  static TerminalSession program(const std::filesystem::path& workDir,
                                 const std::string& locale = "C") {
    // The trap keeps the shell alive through a Ctrl-C that ends the program.
    return TerminalSession(workDir, locale,
                           {"-c", std::string("trap true INT TERM; '") + CUSTOMIZER_BINARY +
                                      "'; echo \"[status $?]\"; stty -a; echo '[done]'"});
  }

  // An interactive shell with job control, whose prompt is kShellPrompt.
  static TerminalSession interactiveShell(const std::filesystem::path& workDir) {
    return TerminalSession(workDir, "C", {"-i"});
  }
  static constexpr const char* kShellPrompt = "[shell] ";

  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  ~TerminalSession() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
  }

  // Sends `signal` to the shell and the program, as a terminal's job control would.
  void signalAll(int signal) { kill(-pid_, signal); }

  void type(const std::string& keys) {
    ASSERT_EQ(write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }

  // Reads the screen's bytes until `text` has appeared `count` times in all, or
  // for at most a minute: a guard against a hang, however busy the machine.
  bool waitFor(const std::string& text, int count = 1) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (occurrences(text) < count) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      pollfd ready = {master_, POLLIN, 0};
      if (poll(&ready, 1, static_cast<int>(left.count())) <= 0) return false;
      char buffer[4096];
      const ssize_t n = read(master_, buffer, sizeof buffer);
      if (n <= 0) return false;
      screen_.append(buffer, static_cast<std::size_t>(n));
    }
    return true;
  }

  const std::string& screen() const { return screen_; }
  bool shows(const std::string& text) const { return screen_.find(text) != std::string::npos; }

  // Whether the terminal is in canonical mode with echo now, as a shell needs it.
  bool canonicalWithEcho() const {
    termios settings;
    return tcgetattr(master_, &settings) == 0 && (settings.c_lflag & ICANON) != 0 &&
           (settings.c_lflag & ECHO) != 0;
  }

 private:
  TerminalSession(const std::filesystem::path& workDir, const std::string& locale,
                  const std::vector<std::string>& shellArgs) {
    pid_ = forkpty(&master_, nullptr, nullptr, nullptr);
    if (pid_ == 0) {
      if (chdir(workDir.c_str()) != 0) _exit(126);
      setenv("LC_ALL", locale.c_str(), 1);
      setenv("PS1", kShellPrompt, 1);
      unsetenv("ENV");
      std::vector<char*> argv = {const_cast<char*>("sh")};
      for (const std::string& arg : shellArgs)
        argv.push_back(const_cast<char*>(arg.c_str()));
      argv.push_back(nullptr);
      execv("/bin/sh", argv.data());
      _exit(127);
    }
  }

  int occurrences(const std::string& text) const {
    int found = 0;
    for (std::size_t at = screen_.find(text); at != std::string::npos;
         at = screen_.find(text, at + 1)) {
      ++found;
    }
    return found;
  }

  pid_t pid_ = -1;
  int master_ = -1;
  std::string screen_;
};

constexpr const char* kF3 = "\x1bOR";

// One step of a session: an action (keys typed, or a signal sent to the shell and
// the program as a terminal's job control would), then the screen read until it
// shows `until` `times` times in all, then perhaps the terminal's mode checked.
struct Step {
  std::string keys;
  int signal = 0;
  std::string until;
  int times = 1;
  enum class Mode { unchecked, canonicalWithEcho, raw } mode = Mode::unchecked;
};

Step type(std::string keys, std::string until, int times = 1) {
  return {std::move(keys), 0, std::move(until), times};
}

struct TerminalCase : NamedCase {
  std::vector<Step> steps;
  // What the screen shows in the end, and what it never shows.
  std::vector<std::string> shown;
  std::vector<std::string> neverShown = {};
  // The program's exit status, after which the terminal is back in canonical
  // mode with echo; none for a session that is left in mid-run.
  std::optional<int> status = std::nullopt;
  const char* locale = "C";
  // With a data file, the folder holds it as SET.DAT and an edit file ED.ARY, so
  // that a run succeeds only when the edit name comes out as "ed".
  std::optional<std::string> dataFile = std::nullopt;
  // The program is typed into an interactive shell with job control, whose prompt
  // is kShellPrompt, instead of started by a shell that reports its end.
  bool atAShellPrompt = false;
};

class TerminalRun : public testing::TestWithParam<TerminalCase> {};

TEST_P(TerminalRun, ShowsWhatIsTypedAndGivesTheTerminalBack) {
  const TerminalCase& c = GetParam();
  TempDir dir;
  if (c.dataFile) {
    writeFile(dir / "ED.ARY", toText(makeEditFile(4)));
    writeFile(dir / "SET.DAT", *c.dataFile);
  }
  TerminalSession session = c.atAShellPrompt ? TerminalSession::interactiveShell(dir.path())
                                             : TerminalSession::program(dir.path(), c.locale);
  for (std::size_t i = 0; i < c.steps.size(); ++i) {
    const Step& step = c.steps[i];
    SCOPED_TRACE(testing::Message() << "step " << i + 1 << ", until " << step.until);
    if (!step.keys.empty()) session.type(step.keys);
    if (step.signal != 0) session.signalAll(step.signal);
    ASSERT_TRUE(session.waitFor(step.until, step.times)) << session.screen();
    if (step.mode != Step::Mode::unchecked) {
      EXPECT_EQ(session.canonicalWithEcho(), step.mode == Step::Mode::canonicalWithEcho);
    }
  }
  const std::string& screen = session.screen();
  for (const std::string& text : c.shown)
    EXPECT_TRUE(session.shows(text)) << text << " is not on\n" << screen;
  for (const std::string& text : c.neverShown)
    EXPECT_FALSE(session.shows(text)) << text << " is on\n" << screen;
  if (c.status) {
    EXPECT_TRUE(session.shows("[status " + std::to_string(*c.status) + "]")) << screen;
    EXPECT_TRUE(session.shows(" icanon ")) << screen;
    EXPECT_TRUE(session.shows(" echo ")) << screen;
  }
}

constexpr const char* kEditPrompt = "Edit name: ";
const Step kStart = type("", kEditPrompt);
const std::string kInShell = TerminalSession::kShellPrompt;

// A refused line's control bytes cannot rewrite the screen to look like a success.
const std::string kMaskedSuccess = "tab = 6\x1b[2K\x1b[1GFunction complete!!\n";

INSTANTIATE_TEST_SUITE_P(
    Sessions, TerminalRun,
    testing::Values(
        TerminalCase{"F3RecallsTheRejectedLineAndTheTerminalIsRestored",
                     {kStart, type("'abc\r", "$ error Edit name: "),
                      // The template is the rejected line: F3 brings it back, and we
                      // close the quote.
                      type(std::string(kF3) + "'\r", "Data file: "),
                      // Esc abandons the line; then over the template "'abc'" a typed x
                      // stands for its first character, Del skips the second and Right
                      // copies the third.
                      type("zz\x1b", "\b \b\b \b"), type("x\x1b[3~\x1b[C\r", "[done]")},
                     {"$ error Edit name: 'abc'\r", "Data file: zz\b \b\b \bxb\r",
                      // No edit file ABC.ARY exists here. The run ends in mid-line,
                      // after "E error ", so a line end follows for the shell's prompt,
                      // and then the cause on standard error, the terminal too.
                      "\r\r\nE error \r\r\n"
                      "customizer: ABC.ARY: No such file or directory\r\n[status 2]"},
                     {},
                     2},
        TerminalCase{"ARefusedLinesControlBytesShowAsCharactersInUtf8",
                     {kStart, type("ed\rset\r", "[done]")},
                     {"6←[2K←[1GFunction complete!!"},
                     {"\x1b[2K"},
                     255,
                     "C.UTF-8",
                     kMaskedSuccess},
        TerminalCase{"ARefusedLinesControlBytesShowAsCharactersInAscii",
                     {kStart, type("ed\rset\r", "[done]")},
                     {"6?[2K?[1GFunction complete!!"},
                     {"\x1b[2K"},
                     255,
                     "C",
                     kMaskedSuccess},
        // One write, as when pasting or typing over a slow link.
        TerminalCase{"AnEscFollowedAtOnceByAKeyIsTheEscKeyAndThenThatKey",
                     {kStart, type("xyz\x1b"
                                   "ed\x1b\x1b"
                                   "\r",
                                   "Data file: ")},
                     {"Edit name: xyz\b \b\b \b\b \bed\b \b\b \b\r"}},
        // "é" is the two bytes C3 A9: one character where the locale is UTF-8.
        TerminalCase{"BackspaceErasesAWholeCharacterWhereTheLocaleIsUtf8",
                     {kStart,
                      type("é\x7f"
                           "ed\r",
                           "Data file: "),
                      type("set\r", "[done]")},
                     {"Edit name: é\b \bed\r", "Function complete!!"},
                     {},
                     0,
                     "C.UTF-8",
                     "tab = 8\n"},
        // The line is C3 "ed": no such edit file.
        TerminalCase{"BackspaceErasesOneByteWhereTheLocaleIsAscii",
                     {kStart,
                      type("é\x7f"
                           "ed\r",
                           "Data file: "),
                      type("set\r", "[done]")},
                     {"Edit name: é\b \bed\r", "E error "},
                     {},
                     2,
                     "C",
                     "tab = 8\n"},
        // Over the template "'éed": F1 twice copies "'" and "é", Backspace erases
        // "é", Del skips it in the template, F3 copies "ed"; then the closing quote.
        TerminalCase{
            "F1AndDelTakeWholeCharactersWhereTheLocaleIsUtf8",
            {kStart, type("'éed\r", "$ error Edit name: "),
             type("\x1bOP\x1bOP\x7f\x1b[3~\x1bOR'\r", "Data file: "), type("set\r", "[done]")},
            {"$ error Edit name: 'é\b \bed'\r", "Function complete!!"},
            {},
            0,
            "C.UTF-8",
            "tab = 8\n"},
        // After Ctrl-Z the shell gets the terminal as it was; after fg the prompt
        // and the text typed so far are shown again and editing goes on in the
        // editor's mode.
        TerminalCase{"CtrlZAndFgShowTheLineAgainAndEditingGoesOn",
                     {type("", kInShell),
                      type(std::string("'") + CUSTOMIZER_BINARY + "'\r", kEditPrompt),
                      type("ab", "Edit name: ab"),
                      {"\x1a", 0, kInShell, 2, Step::Mode::canonicalWithEcho},
                      {"fg\r", 0, "\rEdit name: ab", 1, Step::Mode::raw},
                      type("c\r", "Data file: "),
                      {"\x04", 0, kInShell, 3, Step::Mode::canonicalWithEcho},
                      type("echo \"[status $?]\"\r", "[status 1]")},
                     {"\rEdit name: abc\r"},
                     {},
                     std::nullopt,
                     "C",
                     std::nullopt,
                     true},
        // A signal while a line is being typed ends the program by that signal and
        // gives the terminal its settings back.
        TerminalCase{"CtrlCAtAPromptRestoresTheTerminal",
                     {kStart, type("ab", "Edit name: ab"), type("\x03", "[done]")},
                     {},
                     {},
                     130},
        TerminalCase{"SigtermAtAPromptRestoresTheTerminal",
                     {kStart, type("ab", "Edit name: ab"), {"", SIGTERM, "[done]"}},
                     {},
                     {},
                     143},
        TerminalCase{"The128thCharacterIsRefusedWithABell",
                     {kStart, type(std::string(129, 'a') + "\r", "Data file: ")},
                     {"Edit name: " + std::string(127, 'a') + "\a\a\r"}},
        TerminalCase{"TheDataFilesCauseFollowsItsRunTimeError",
                     {kStart, type("ed\rnosuch\r", "[done]")},
                     {"\r\r\nF error \r\r\n"
                      "customizer: NOSUCH.DAT: No such file or directory\r\n[status 2]"},
                     {},
                     2,
                     "C",
                     "tab = 8\n"},
        TerminalCase{"CtrlDOnAnEmptyLineEndsTheRun",
                     {kStart, type("\x04", "[done]")},
                     {"Edit name: \r\r\n[status 1]"}},
        // The Left arrow erases as Backspace does, in its xterm and its VT forms.
        TerminalCase{"LeftErasesTheLastCharacter",
                     {kStart, type("abc\x1b[D\x1bODd\r", "Data file: "), type("\x04", "[done]")},
                     {"Edit name: abc\b \b\b \bd\r"},
                     {},
                     1},
        // The edit file's bytes would garble the terminal: refused, nothing written.
        TerminalCase{
            "TheEditFileIsNotWrittenToATerminal",
            {type("", kInShell), type(std::string("'") + CUSTOMIZER_BINARY +
                                          "' -o - --clear-keys ed set; echo \"[status $?]\"\r",
                                      "[status 64]")},
            {"customizer: refusing to write the edit file to a terminal; give -o a "
             "file's name, or send standard output to a file or a pipe\r\n"},
            {"Function complete!!"},
            std::nullopt,
            "C",
            "tab = 8\n",
            true}),
    kCaseName);

}  // namespace
