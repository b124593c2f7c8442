// The program on a pseudo-terminal: the line editor, its template and the
// terminal's settings afterwards.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "tests/edit_file_fixture.h"
#include "tests/process_runner.h"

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
  // for at most ten seconds.
  bool waitFor(const std::string& text, int count = 1) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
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

// The program has ended with `status`, and the shell's `stty -a` shows the
// terminal back in canonical mode with echo.
void expectEndedAndRestored(const TerminalSession& session, int status) {
  const std::string& screen = session.screen();
  EXPECT_TRUE(session.shows("[status " + std::to_string(status) + "]")) << screen;
  EXPECT_TRUE(session.shows(" icanon ")) << screen;
  EXPECT_TRUE(session.shows(" echo ")) << screen;
}

TEST(TerminalRun, F3RecallsTheRejectedLineAndTheTerminalIsRestored) {
  TempDir dir;
  TerminalSession session = TerminalSession::program(dir.path());
  ASSERT_TRUE(session.waitFor("Edit name: "));
  session.type("'abc\r");
  ASSERT_TRUE(session.waitFor("$ error Edit name: ")) << session.screen();
  // The template is the rejected line: F3 brings it back, and we close the quote.
  session.type(kF3);
  session.type("'\r");
  ASSERT_TRUE(session.waitFor("Data file: ")) << session.screen();
  EXPECT_TRUE(session.shows("$ error Edit name: 'abc'\r")) << session.screen();
  // Esc abandons the line; then over the template "'abc'" a typed x stands for
  // its first character, Del skips the second and Right copies the third.
  session.type("zz\x1b");
  ASSERT_TRUE(session.waitFor("\b \b\b \b")) << session.screen();
  session.type("x\x1b[3~\x1b[C\r");
  ASSERT_TRUE(session.waitFor("[done]")) << session.screen();
  EXPECT_TRUE(session.shows("Data file: zz\b \b\b \bxb\r")) << session.screen();
  // No edit file ABC.ARY exists here. The run ends in mid-line, after "E error ",
  // so a line end follows for the shell's prompt.
  EXPECT_TRUE(session.shows("\r\r\nE error \r\r\n[status 2]")) << session.screen();
  expectEndedAndRestored(session, 2);
}

// A refused line's control bytes cannot rewrite the screen to look like a success.
TEST(TerminalRun, ARefusedLinesControlBytesShowAsCharacters) {
  struct Case {
    const char* locale;
    const char* shown;
  };
  for (const Case& c : {Case{"C.UTF-8", "6←[2K←[1GFunction complete!!"},
                        Case{"C", "6?[2K?[1GFunction complete!!"}}) {
    SCOPED_TRACE(c.locale);
    TempDir dir;
    writeFile(dir / "ED.ARY", toText(makeEditFile(4)));
    writeFile(dir / "SET.DAT", "tab = 6\x1b[2K\x1b[1GFunction complete!!\n");
    TerminalSession session = TerminalSession::program(dir.path(), c.locale);
    ASSERT_TRUE(session.waitFor("Edit name: "));
    session.type("ed\rset\r");
    ASSERT_TRUE(session.waitFor("[done]")) << session.screen();
    EXPECT_TRUE(session.shows(c.shown)) << session.screen();
    EXPECT_FALSE(session.shows("\x1b[2K")) << session.screen();
    EXPECT_TRUE(session.shows("[status 255]")) << session.screen();
  }
}

TEST(TerminalRun, AnEscFollowedAtOnceByAKeyIsTheEscKeyAndThenThatKey) {
  TempDir dir;
  TerminalSession session = TerminalSession::program(dir.path());
  ASSERT_TRUE(session.waitFor("Edit name: "));
  // One write, as when pasting or typing over a slow link.
  session.type(
      "xyz\x1b"
      "ed\x1b\x1b"
      "\r");
  ASSERT_TRUE(session.waitFor("Data file: ")) << session.screen();
  EXPECT_TRUE(session.shows("Edit name: xyz\b \b\b \b\b \bed\b \b\b \b\r")) << session.screen();
}

// A directory with an edit file and a data file, so that a run succeeds only when
// the edit name comes out as "ed".
struct EditFileDir {
  TempDir dir;
  EditFileDir() {
    writeFile(dir / "ED.ARY", toText(makeEditFile(4)));
    writeFile(dir / "SET.DAT", "tab = 8\n");
  }
};

// "é" is the two bytes C3 A9: one character where the locale is UTF-8.
TEST(TerminalRun, BackspaceErasesAWholeCharacterWhereTheLocaleIsUtf8) {
  struct LocaleCase {
    const char* locale;
    const char* ending;
    int status;
  };
  const LocaleCase cases[] = {{"C.UTF-8", "Function complete!!", 0},
                              // The line is C3 "ed": no such edit file.
                              {"C", "E error ", 2}};
  for (const LocaleCase& c : cases) {
    SCOPED_TRACE(c.locale);
    EditFileDir work;
    TerminalSession session = TerminalSession::program(work.dir.path(), c.locale);
    ASSERT_TRUE(session.waitFor("Edit name: "));
    session.type(
        "é\x7f"
        "ed\r");
    ASSERT_TRUE(session.waitFor("Data file: ")) << session.screen();
    session.type("set\r");
    ASSERT_TRUE(session.waitFor("[done]")) << session.screen();
    EXPECT_TRUE(session.shows("Edit name: é\b \bed\r")) << session.screen();
    EXPECT_TRUE(session.shows(c.ending)) << session.screen();
    expectEndedAndRestored(session, c.status);
  }
}

TEST(TerminalRun, F1AndDelTakeWholeCharactersWhereTheLocaleIsUtf8) {
  EditFileDir work;
  TerminalSession session = TerminalSession::program(work.dir.path(), "C.UTF-8");
  ASSERT_TRUE(session.waitFor("Edit name: "));
  session.type("'éed\r");
  ASSERT_TRUE(session.waitFor("$ error Edit name: ")) << session.screen();
  // Over the template "'éed": F1 twice copies "'" and "é", Backspace erases "é",
  // Del skips it in the template, F3 copies "ed"; then the closing quote.
  session.type("\x1bOP\x1bOP\x7f\x1b[3~\x1bOR'\r");
  ASSERT_TRUE(session.waitFor("Data file: ")) << session.screen();
  EXPECT_TRUE(session.shows("$ error Edit name: 'é\b \bed'\r")) << session.screen();
  session.type("set\r");
  ASSERT_TRUE(session.waitFor("[done]")) << session.screen();
  EXPECT_TRUE(session.shows("Function complete!!")) << session.screen();
  expectEndedAndRestored(session, 0);
}

// After Ctrl-Z the shell gets the terminal as it was; after fg the prompt and
// the text typed so far are shown again and editing goes on in the editor's mode.
TEST(TerminalRun, CtrlZAndFgShowTheLineAgainAndEditingGoesOn) {
  TempDir dir;
  TerminalSession shell = TerminalSession::interactiveShell(dir.path());
  ASSERT_TRUE(shell.waitFor(TerminalSession::kShellPrompt));
  shell.type(std::string("'") + CUSTOMIZER_BINARY + "'\r");
  ASSERT_TRUE(shell.waitFor("Edit name: ")) << shell.screen();
  shell.type("ab");
  ASSERT_TRUE(shell.waitFor("Edit name: ab")) << shell.screen();
  shell.type("\x1a");
  ASSERT_TRUE(shell.waitFor(TerminalSession::kShellPrompt, 2)) << shell.screen();
  EXPECT_TRUE(shell.canonicalWithEcho());
  shell.type("fg\r");
  ASSERT_TRUE(shell.waitFor("\rEdit name: ab")) << shell.screen();
  EXPECT_FALSE(shell.canonicalWithEcho());
  shell.type("c\r");
  ASSERT_TRUE(shell.waitFor("Data file: ")) << shell.screen();
  EXPECT_TRUE(shell.shows("\rEdit name: abc\r")) << shell.screen();
  shell.type("\x04");
  ASSERT_TRUE(shell.waitFor(TerminalSession::kShellPrompt, 3)) << shell.screen();
  EXPECT_TRUE(shell.canonicalWithEcho());
  shell.type("echo \"[status $?]\"\r");
  ASSERT_TRUE(shell.waitFor("[status 1]")) << shell.screen();
}

// A signal while a line is being typed ends the program by that signal and
// gives the terminal its settings back.
TEST(TerminalRun, ASignalAtAPromptRestoresTheTerminal) {
  struct SignalCase {
    const char* name;
    std::function<void(TerminalSession&)> send;
    int status;
  };
  const SignalCase cases[] = {
      {"Ctrl-C", [](TerminalSession& s) { s.type("\x03"); }, 130},
      {"SIGTERM", [](TerminalSession& s) { s.signalAll(SIGTERM); }, 143},
  };
  for (const SignalCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    TerminalSession session = TerminalSession::program(dir.path());
    ASSERT_TRUE(session.waitFor("Edit name: "));
    session.type("ab");
    ASSERT_TRUE(session.waitFor("Edit name: ab"));
    c.send(session);
    ASSERT_TRUE(session.waitFor("[done]")) << session.screen();
    expectEndedAndRestored(session, c.status);
  }
}

TEST(TerminalRun, The128thCharacterIsRefusedWithABell) {
  TempDir dir;
  TerminalSession session = TerminalSession::program(dir.path());
  ASSERT_TRUE(session.waitFor("Edit name: "));
  session.type(std::string(129, 'a') + "\r");
  ASSERT_TRUE(session.waitFor("Data file: ")) << session.screen();
  EXPECT_TRUE(session.shows("Edit name: " + std::string(127, 'a') + "\a\a\r")) << session.screen();
}

TEST(TerminalRun, CtrlDOnAnEmptyLineEndsTheRun) {
  TempDir dir;
  TerminalSession session = TerminalSession::program(dir.path());
  ASSERT_TRUE(session.waitFor("Edit name: "));
  session.type("\x04");
  ASSERT_TRUE(session.waitFor("[done]")) << session.screen();
  EXPECT_TRUE(session.shows("Edit name: \r\r\n[status 1]")) << session.screen();
}

// The Left arrow erases as Backspace does, in its xterm and its VT forms.
TEST(TerminalRun, LeftErasesTheLastCharacter) {
  TempDir dir;
  TerminalSession session = TerminalSession::program(dir.path());
  ASSERT_TRUE(session.waitFor("Edit name: "));
  session.type("abc\x1b[D\x1bODd\r");
  ASSERT_TRUE(session.waitFor("Data file: ")) << session.screen();
  EXPECT_TRUE(session.shows("Edit name: abc\b \b\b \bd\r")) << session.screen();
  session.type("\x04");
  ASSERT_TRUE(session.waitFor("[done]")) << session.screen();
  expectEndedAndRestored(session, 1);
}

}  // namespace
