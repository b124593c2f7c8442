#include "os/posix/terminal.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>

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

// Whether the locale that the environment names (LC_ALL, else LC_CTYPE, else
// LANG) has UTF-8 as its character set, read from the name itself
// ("de_DE.UTF-8", "C.utf8"): the program is linked statically and cannot load a
// locale's data, and a name says it as well on a machine where that locale is not
// installed.
bool localeUsesUtf8() {
  std::string_view locale;
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') {
      locale = value;
      break;
    }
  }
  const std::size_t dot = locale.find('.');
  if (dot == std::string_view::npos) return false;
  const std::string_view codeset = locale.substr(dot + 1, locale.find('@', dot) - dot - 1);
  std::string plain;
  for (const char c : codeset) {
    if (c != '-') plain += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  }
  return plain == "utf8";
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

constexpr char kEscape = 0x1B;
constexpr int kSequenceWaitMs = 50;
constexpr int kWaitWithoutLimit = -1;
constexpr int kNothing = -1;
constexpr int kGone = -2;
constexpr int kContinued = -3;

}  // namespace

TerminalKeys::TerminalKeys(const OsCalls& calls, int inputFd)
    : calls_(calls), inputFd_(inputFd), utf8_(localeUsesUtf8()) {
  static_assert(kSignals == kRestoringSignals.size());
  if (calls_.tcgetattr(inputFd_, &g_savedSettings) != 0) return;
  g_terminalFd = inputFd_;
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
  rawActive_ = calls_.tcsetattr(inputFd_, TCSANOW, &g_rawSettings) == 0;
}

TerminalKeys::~TerminalKeys() {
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

int TerminalKeys::readByte(int timeoutMs) {
  if (pending_ >= 0) return std::exchange(pending_, -1);
  // Only a wait without limit listens for the wake-up, so that it is not lost
  // inside a key sequence.
  std::array<pollfd, 2> ready = {pollfd{inputFd_, POLLIN, 0}, pollfd{wakePipe_[0], POLLIN, 0}};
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
    while (::read(wakePipe_[0], drained, sizeof drained) > 0) {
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

std::optional<Key> TerminalKeys::escapeSequence() {
  const int introducer = readByte(kSequenceWaitMs);
  if (introducer != '[' && introducer != 'O') {
    // Not a sequence: the Esc key, and a byte after it is a key of its own.
    if (introducer >= 0) pending_ = introducer;
    return Key{EditKey::escape};
  }
  if (introducer == 'O') {
    switch (readByte(kSequenceWaitMs)) {
      case 'P':
        return Key{EditKey::copyOne};
      case 'R':
        return Key{EditKey::copyRest};
      default:
        return std::nullopt;
    }
  }
  int byte = readByte(kSequenceWaitMs);
  if (byte == '[') {  // the Linux console's function keys
    byte = readByte(kSequenceWaitMs);
    if (byte == 'A') return Key{EditKey::copyOne};
    if (byte == 'C') return Key{EditKey::copyRest};
    return std::nullopt;
  }
  std::string parameters;
  for (; byte >= 0x30 && byte <= 0x3F; byte = readByte(kSequenceWaitMs)) {
    parameters += static_cast<char>(byte);
  }
  if (byte == 'C' && parameters.empty()) return Key{EditKey::copyOne};
  if (byte == 'A' && parameters.empty()) return Key{EditKey::copyRest};
  if (byte == '~' && parameters == "11") return Key{EditKey::copyOne};
  if (byte == '~' && parameters == "13") return Key{EditKey::copyRest};
  if (byte == '~' && parameters == "3") return Key{EditKey::skipOne};
  return std::nullopt;
}

std::string TerminalKeys::character(unsigned char lead) {
  std::string text(1, static_cast<char>(lead));
  if (!utf8_) return text;
  const std::size_t length = utf8SequenceLength(lead);
  while (text.size() < length) {
    const int byte = readByte(kSequenceWaitMs);
    if (byte < 0) break;
    if (!isUtf8Continuation(static_cast<unsigned char>(byte))) {
      pending_ = byte;
      break;
    }
    text += static_cast<char>(byte);
  }
  return text;
}

std::optional<Key> TerminalKeys::keyFor(int byte) {
  switch (byte) {
    case '\r':
    case '\n':
      return Key{EditKey::enter};
    case 0x08:
    case 0x7F:
      return Key{EditKey::erase};
    case 0x04:
      return Key{EditKey::endOfInput};
    case kEscape:
      return escapeSequence();
    default:
      if (byte < 0x20) return std::nullopt;
      return Key{EditKey::character, character(static_cast<unsigned char>(byte))};
  }
}

TerminalKeys::Event TerminalKeys::next() {
  for (;;) {
    const int byte = readByte(kWaitWithoutLimit);
    if (byte == kContinued) return {Event::Kind::continued};
    if (byte == kGone) return {Event::Kind::inputGone};
    if (std::optional<Key> key = keyFor(byte)) return {Event::Kind::key, std::move(*key)};
  }
}
