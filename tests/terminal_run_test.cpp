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

#include "tests/process_runner.h"

namespace {

// The program in a shell on a new pseudo-terminal; the shell prints the
// terminal's settings once the program has ended.
class TerminalSession {
 public:
  explicit TerminalSession(const std::filesystem::path& workDir) {
    pid_ = forkpty(&master_, nullptr, nullptr, nullptr);
    if (pid_ == 0) {
      if (chdir(workDir.c_str()) != 0) _exit(126);
      // The trap keeps the shell alive through a Ctrl-C that ends the program.
      const std::string script = std::string("trap true INT TERM; '") + CUSTOMIZER_BINARY +
                                 "'; echo \"[status $?]\"; stty -a; echo '[done]'";
      execl("/bin/sh", "sh", "-c", script.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
  }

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

 private:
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
  EXPECT_NE(screen.find("[status " + std::to_string(status) + "]"), std::string::npos) << screen;
  EXPECT_NE(screen.find(" icanon "), std::string::npos) << screen;
  EXPECT_NE(screen.find(" echo "), std::string::npos) << screen;
}

TEST(TerminalRun, F3RecallsTheRejectedLineAndTheTerminalIsRestored) {
  TempDir dir;
  TerminalSession session(dir.path());
  ASSERT_TRUE(session.waitFor("Edit name: "));
  session.type("'abc\r");
  ASSERT_TRUE(session.waitFor("$ error Edit name: ")) << session.screen();
  // The template is the rejected line: F3 brings it back, and we close the quote.
  session.type(kF3);
  session.type("'\r");
  ASSERT_TRUE(session.waitFor("Data file: ")) << session.screen();
  EXPECT_NE(session.screen().find("$ error Edit name: 'abc'\r"), std::string::npos)
      << session.screen();
  // Esc abandons the line; then over the template "'abc'" a typed x stands for
  // its first character, Del skips the second and Right copies the third.
  session.type("zz\x1b");
  ASSERT_TRUE(session.waitFor("\b \b\b \b")) << session.screen();
  session.type("x\x1b[3~\x1b[C\r");
  ASSERT_TRUE(session.waitFor("[done]")) << session.screen();
  EXPECT_NE(session.screen().find("Data file: zz\b \b\b \bxb\r"), std::string::npos)
      << session.screen();
  // No edit file XB.ARY exists here.
  expectEndedAndRestored(session, 2);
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
    TerminalSession session(dir.path());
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
  TerminalSession session(dir.path());
  ASSERT_TRUE(session.waitFor("Edit name: "));
  session.type(std::string(129, 'a') + "\r");
  ASSERT_TRUE(session.waitFor("Data file: ")) << session.screen();
  EXPECT_NE(session.screen().find("Edit name: " + std::string(127, 'a') + "\a\a\r"),
            std::string::npos)
      << session.screen();
}

TEST(TerminalRun, CtrlDOnAnEmptyLineEndsTheRun) {
  TempDir dir;
  TerminalSession session(dir.path());
  ASSERT_TRUE(session.waitFor("Edit name: "));
  session.type("\x04");
  ASSERT_TRUE(session.waitFor("[done]")) << session.screen();
  EXPECT_NE(session.screen().find("Edit name: \r\r\n[status 1]"), std::string::npos)
      << session.screen();
}

}  // namespace
