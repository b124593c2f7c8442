/*
 * Builds a line from typed keys and from characters copied out of an earlier line. readLine holds
 * a RawMode for its whole call and loops over key presses: readKey turns a byte into a key and
 * hands an ESC on to readEscapeSequence, and both draw on readByte. RawMode shares the terminal
 * settings with the signal handler through globals, so only one line may be read at a time in the
 * process.
 */
#include "runtime/terminal_line_editor.h"

#include <errno.h>
#include <signal.h>
#include <unistd.h>

#include <array>

#include "runtime/write_all.h"

namespace {

// Signal handlers cannot reach an object, so the settings to restore live here
// while a line is being read.
volatile sig_atomic_t g_rawActive = 0;
int g_terminalFd = -1;
termios g_savedSettings;
termios g_rawSettings;

constexpr std::array<int, 5> kRestoringSignals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP};

// Puts the old settings back first, then raises the signal again under SIG_DFL, so that the parent
// process sees an end or a stop by that very signal.
void restoreAndRedeliver(int signal) {
  if (g_rawActive) ::tcsetattr(g_terminalFd, TCSANOW, &g_savedSettings);
  struct sigaction original = {};
  struct sigaction ours = {};
  ours.sa_handler = SIG_DFL;
  sigemptyset(&ours.sa_mask);
  ::sigaction(signal, &ours, &original);
  // A signal is blocked while its handler runs. Left blocked, the raised one would stay pending
  // until this handler was installed again, and would start it anew without end.
  sigset_t unblock;
  sigemptyset(&unblock);
  sigaddset(&unblock, signal);
  ::sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
  ::raise(signal);
  // Only a stop comes back here, once the job is continued.
  ::sigaction(signal, &original, nullptr);
  if (g_rawActive) ::tcsetattr(g_terminalFd, TCSANOW, &g_rawSettings);
}

// Puts the terminal in raw mode for the lifetime of the object.
class RawMode {
 public:
  // If the settings cannot be read, g_terminalFd stays at -1, which tells the destructor that
  // there is nothing to undo.
  RawMode(const OsCalls& calls, int fd) : calls_(calls) {
    if (calls_.tcgetattr(fd, &g_savedSettings) != 0) return;
    g_terminalFd = fd;
    g_rawSettings = g_savedSettings;
    g_rawSettings.c_lflag &= ~(ICANON | ECHO | IEXTEN);
    g_rawSettings.c_iflag &= ~(ICRNL | INLCR | IXON);
    g_rawSettings.c_cc[VMIN] = 1;
    g_rawSettings.c_cc[VTIME] = 0;
    struct sigaction handler = {};
    handler.sa_handler = restoreAndRedeliver;
    sigemptyset(&handler.sa_mask);
    for (std::size_t i = 0; i < kRestoringSignals.size(); ++i) {
      ::sigaction(kRestoringSignals[i], &handler, &previous_[i]);
      // A signal the program was started to ignore stays ignored.
      if (previous_[i].sa_handler == SIG_IGN)
        ::sigaction(kRestoringSignals[i], &previous_[i], nullptr);
    }
    // Set before the settings change, so that a signal falling between the two still puts the old
    // ones back.
    g_rawActive = 1;
    active_ = calls_.tcsetattr(fd, TCSANOW, &g_rawSettings) == 0;
  }

  ~RawMode() {
    if (g_terminalFd < 0) return;
    if (active_) calls_.tcsetattr(g_terminalFd, TCSANOW, &g_savedSettings);
    g_rawActive = 0;
    for (std::size_t i = 0; i < kRestoringSignals.size(); ++i) {
      ::sigaction(kRestoringSignals[i], &previous_[i], nullptr);
    }
    g_terminalFd = -1;
  }

  RawMode(const RawMode&) = delete;
  RawMode& operator=(const RawMode&) = delete;

 private:
  const OsCalls& calls_;
  bool active_ = false;
  std::array<struct sigaction, kRestoringSignals.size()> previous_{};
};

constexpr char kEscape = 0x1B;
constexpr int kEscapeSequenceWaitMs = 50;

}  // namespace

// Returns the byte as 0 to 255, -1 when none comes in time or poll fails, and -2 when the input
// has ended or cannot be read. A negative timeout waits without limit.
int TerminalLineEditor::readByte(int timeoutMs) {
  if (timeoutMs >= 0) {
    pollfd ready = {inputFd_, POLLIN, 0};
    if (calls_.poll(&ready, 1, timeoutMs) <= 0) return -1;
  }
  for (;;) {
    unsigned char byte;
    const ssize_t n = calls_.read(inputFd_, &byte, 1);
    if (n == 1) return byte;
    // The handlers are installed without SA_RESTART, so a stop and continue during the read ends
    // it with EINTR; the line goes on.
    if (n < 0 && errno == EINTR) continue;
    return -2;
  }
}

TerminalLineEditor::KeyPress TerminalLineEditor::readEscapeSequence() {
  const int introducer = readByte(kEscapeSequenceWaitMs);
  // Silence after the ESC means the Esc key itself, since a function key sends the rest of its
  // sequence at once.
  if (introducer == -1) return {Key::escape, 0};
  if (introducer == 'O') {
    switch (readByte(kEscapeSequenceWaitMs)) {
      case 'P':
        return {Key::copyOne, 0};
      case 'R':
        return {Key::copyRest, 0};
      default:
        return {Key::none, 0};
    }
  }
  if (introducer != '[') return {Key::none, 0};
  int byte = readByte(kEscapeSequenceWaitMs);
  if (byte == '[') {  // the Linux console's function keys
    byte = readByte(kEscapeSequenceWaitMs);
    return {byte == 'A' ? Key::copyOne : byte == 'C' ? Key::copyRest : Key::none, 0};
  }
  std::string parameters;
  // Collects the parameters up to the final byte: ESC [ 1 3 ~ gives "13" and '~', which is
  // copyRest. ESC [ 1 ; 5 C gives "1;5", so it is not taken for a plain Right, and its bytes do
  // not end up in the line as text. A timeout ends the loop too, being below 0x30.
  for (; byte >= 0x30 && byte <= 0x3F; byte = readByte(kEscapeSequenceWaitMs)) {
    parameters += static_cast<char>(byte);
  }
  if (byte == 'C' && parameters.empty()) return {Key::copyOne, 0};
  if (byte == 'A' && parameters.empty()) return {Key::copyRest, 0};
  if (byte == '~' && parameters == "11") return {Key::copyOne, 0};
  if (byte == '~' && parameters == "13") return {Key::copyRest, 0};
  if (byte == '~' && parameters == "3") return {Key::skipOne, 0};
  return {Key::none, 0};
}

TerminalLineEditor::KeyPress TerminalLineEditor::readKey() {
  const int byte = readByte(-1);
  if (byte < 0) return {Key::inputGone, 0};
  switch (byte) {
    case '\r':
    case '\n':
      return {Key::enter, 0};
    case 0x08:
    case 0x7F:
      return {Key::erase, 0};
    case 0x04:
      return {Key::endOfInput, 0};
    case kEscape:
      return readEscapeSequence();
    default:
      if (byte < 0x20) return {Key::none, 0};
      return {Key::character, static_cast<char>(byte)};
  }
}

void TerminalLineEditor::echo(std::string_view bytes) {
  writeAll(calls_, outputFd_, bytes);  // an echo that cannot be shown is not typed text lost
}

std::optional<std::string> TerminalLineEditor::readLine(std::string_view previous,
                                                        std::size_t maxChars) {
  RawMode raw(calls_, inputFd_);
  std::string line;
  std::size_t templatePos = 0;  // the template's character that the next one stands over
  // Returns false when the line is full, which stops copyRest after a single BEL.
  auto add = [&](char c) {
    if (line.size() >= maxChars) {
      echo("\a");
      return false;
    }
    line += c;
    ++templatePos;
    echo(std::string_view(&c, 1));
    return true;
  };
  for (;;) {
    const KeyPress press = readKey();
    switch (press.key) {
      case Key::character:
        add(press.character);
        break;
      case Key::enter:
        echo("\r");
        return line;
      case Key::erase:
        if (!line.empty()) {
          line.pop_back();
          // Steps back in the template as well: with "ABC", two copyOne and an erase leave "A",
          // and the next copyOne gives B again.
          if (templatePos > 0) --templatePos;
          echo("\b \b");
        }
        break;
      case Key::escape:
        for (std::size_t i = 0; i < line.size(); ++i)
          echo("\b \b");
        line.clear();
        templatePos = 0;
        break;
      case Key::copyOne:
        if (templatePos < previous.size()) add(previous[templatePos]);
        break;
      case Key::copyRest:
        while (templatePos < previous.size() && add(previous[templatePos])) {
        }
        break;
      case Key::skipOne:
        // Moves on in the template without touching the line: with "ABCD", skipOne and then
        // copyRest give "BCD".
        if (templatePos < previous.size()) ++templatePos;
        break;
      case Key::endOfInput:
        if (line.empty()) return std::nullopt;
        break;
      case Key::inputGone:
        return std::nullopt;
      case Key::none:
        break;
    }
  }
}
