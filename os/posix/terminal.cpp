#include "os/posix/terminal.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include "os/posix/locale_check.h"

namespace {

// Signal handlers cannot reach an object, so the settings to restore and the
// pipe to wake the reader live here while a line is being read.
volatile sig_atomic_t g_rawActive = 0;
int g_terminalFd = -1;
int g_wakeFd = -1;
termios g_savedSettings;
termios g_rawSettings;

constexpr std::array<int, 5> kRestoringSignals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP};

void restoreAndRedeliver(int signal) {
  const int savedErrno = errno;
  if (g_rawActive) ::tcsetattr(g_terminalFd, TCSANOW, &g_savedSettings);
  struct sigaction original = {};
  struct sigaction ours = {};
  ours.sa_handler = SIG_DFL;
  sigemptyset(&ours.sa_mask);
  ::sigaction(signal, &ours, &original);
  sigset_t unblock;
  sigemptyset(&unblock);
  sigaddset(&unblock, signal);
  ::sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
  ::raise(signal);
  // Only a stop comes back here, once the job is continued.
  ::sigaction(signal, &original, nullptr);
  if (g_rawActive) {
    ::tcsetattr(g_terminalFd, TCSANOW, &g_rawSettings);
    const char continued = 1;
    if (::write(g_wakeFd, &continued, 1) < 0) {
      // A reader that is not woken shows the line again at the next key.
    }
  }
  errno = savedErrno;
}

// A pipe whose ends never block, so that the handler cannot hang on it.
std::array<int, 2> makeWakePipe() {
  int fds[2];
  if (::pipe(fds) != 0) return {-1, -1};
  for (const int fd : fds) {
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    ::fcntl(fd, F_SETFL, O_NONBLOCK);
  }
  return {fds[0], fds[1]};
}

constexpr int kSequenceWaitMs = 50;
constexpr int kWaitWithoutLimit = -1;
constexpr int kNothing = -1;
constexpr int kGone = -2;
constexpr int kContinued = -3;

KeySource::Event byteEvent(int byte) {
  return {KeySource::Event::Kind::byte, {EditKey::enter}, static_cast<unsigned char>(byte)};
}

}  // namespace

RawTerminal::RawTerminal(const OsCalls& calls, int inputFd) : calls_(calls) {
  static_assert(kSignals == kRestoringSignals.size());
  if (calls_.tcgetattr(inputFd, &g_savedSettings) != 0) return;
  g_terminalFd = inputFd;
  wakePipe_ = makeWakePipe();
  g_wakeFd = wakePipe_[1];
  g_rawSettings = g_savedSettings;
  g_rawSettings.c_lflag &= ~(ICANON | ECHO | IEXTEN);
  g_rawSettings.c_iflag &= ~(ICRNL | INLCR | IXON);
  g_rawSettings.c_cc[VMIN] = 1;
  g_rawSettings.c_cc[VTIME] = 0;
  struct sigaction handler = {};
  handler.sa_handler = restoreAndRedeliver;
  sigemptyset(&handler.sa_mask);
  for (std::size_t i = 0; i < kRestoringSignals.size(); ++i) {
    ::sigaction(kRestoringSignals[i], &handler, &previousHandlers_[i]);
    // A signal the program was started to ignore stays ignored.
    if (previousHandlers_[i].sa_handler == SIG_IGN)
      ::sigaction(kRestoringSignals[i], &previousHandlers_[i], nullptr);
  }
  g_rawActive = 1;
  rawActive_ = calls_.tcsetattr(inputFd, TCSANOW, &g_rawSettings) == 0;
}

RawTerminal::~RawTerminal() {
  if (g_terminalFd < 0) return;
  if (rawActive_) calls_.tcsetattr(g_terminalFd, TCSANOW, &g_savedSettings);
  g_rawActive = 0;
  for (std::size_t i = 0; i < kRestoringSignals.size(); ++i) {
    ::sigaction(kRestoringSignals[i], &previousHandlers_[i], nullptr);
  }
  g_terminalFd = -1;
  g_wakeFd = -1;
  for (const int fd : wakePipe_) {
    if (fd >= 0) ::close(fd);
  }
}

TerminalKeySource::TerminalKeySource(const OsCalls& calls, int inputFd)
    : calls_(calls), inputFd_(inputFd), utf8_(localeUsesUtf8()), raw_(calls, inputFd) {}

int TerminalKeySource::readByte(int timeoutMs) {
  // Only a wait without limit listens for the wake-up, so that it is not lost
  // inside a key sequence.
  std::array<pollfd, 2> ready = {pollfd{inputFd_, POLLIN, 0}, pollfd{raw_.wakeFd(), POLLIN, 0}};
  const nfds_t count = timeoutMs == kWaitWithoutLimit ? 2 : 1;
  for (;;) {
    const int n = calls_.poll(ready.data(), count, timeoutMs);
    if (n < 0 && errno == EINTR) {
      if (timeoutMs == kWaitWithoutLimit) continue;
      return kNothing;
    }
    if (n < 0) return kGone;
    if (n == 0) return kNothing;
    break;
  }
  if (count == 2 && ready[1].revents != 0) {
    char drained[16];
    while (::read(raw_.wakeFd(), drained, sizeof drained) > 0) {
    }
    return kContinued;
  }
  for (;;) {
    unsigned char byte;
    const ssize_t n = calls_.read(inputFd_, &byte, 1);
    if (n == 1) return byte;
    if (n < 0 && errno == EINTR) continue;
    return kGone;
  }
}

KeySource::Event TerminalKeySource::next(Wait wait) {
  if (wait == Wait::briefly) {
    // What does not come within the wait, or cannot be read, ends the sequence.
    const int byte = readByte(kSequenceWaitMs);
    if (byte < 0) return {Event::Kind::quiet};
    return byteEvent(byte);
  }
  for (;;) {
    const int byte = readByte(kWaitWithoutLimit);
    if (byte == kContinued) return {Event::Kind::continued};
    if (byte == kGone) return {Event::Kind::inputGone};
    if (byte >= 0) return byteEvent(byte);
  }
}
