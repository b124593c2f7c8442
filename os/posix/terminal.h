// The keys typed at a POSIX terminal: RawTerminal, the terminal's mode for the
// line editor, and TerminalKeySource, which reads the terminal's bytes for the
// console to decode.
#pragma once

#include <signal.h>

#include <array>

#include "os/console_device.h"
#include "os/posix/os_calls.h"

// While the object lives, the terminal runs without canonical mode and echo (its
// signals stay on), so that each key reaches the program at once and only the
// editor echoes. Make it before the prompt is shown: a key typed after the prompt
// is then never echoed by the terminal. The terminal gets its settings back on
// every way out, Ctrl-C, Ctrl-Z and SIGTERM included; after Ctrl-Z, once the job
// is continued, it is put back in the editor's mode and a byte is written to the
// wake pipe. Where the input is no terminal, it does nothing, and has no pipe.
// One at a time: its signal handlers share the settings it saved.
class RawTerminal {
 public:
  RawTerminal(const OsCalls& calls, int inputFd);
  ~RawTerminal();

  RawTerminal(const RawTerminal&) = delete;
  RawTerminal& operator=(const RawTerminal&) = delete;

  // The end of the wake pipe to wait on, which never blocks; -1 when there is none.
  int wakeFd() const { return wakePipe_[0]; }

 private:
  static constexpr int kSignals = 5;

  const OsCalls& calls_;
  bool rawActive_ = false;
  std::array<struct sigaction, kSignals> previousHandlers_{};
  // The pipe by which a continued program wakes up the waiting reader.
  std::array<int, 2> wakePipe_ = {-1, -1};
};

// The keys typed at a terminal for one line, for the console: a RawTerminal while
// it lives, and the terminal's bytes, one event each (UTF-8 where the locale's
// character set is UTF-8, see locale_check.h). Waiting without limit it waits
// for a byte or for the wake-up after a stop (then next() gives `continued`); a
// terminal that can no longer be read, or polled, is `inputGone`. A brief wait is
// at most 50 ms, and ends in `quiet` when no byte can be read within it.
class TerminalKeySource : public KeySource {
 public:
  TerminalKeySource(const OsCalls& calls, int inputFd);

  bool utf8() const override { return utf8_; }
  Event next(Wait wait) override;

 private:
  // The next byte; waiting at most timeoutMs for it, or without limit for -1.
  // Returns kNothing after the wait, kGone when the terminal is gone, and, only
  // when waiting without limit, kContinued after a stop.
  int readByte(int timeoutMs);

  const OsCalls& calls_;
  int inputFd_;
  bool utf8_;
  RawTerminal raw_;
};
