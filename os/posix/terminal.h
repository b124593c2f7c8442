// TerminalKeys: the keys typed at a POSIX terminal, for the LineEditor.
//
// While the object lives, the terminal runs without canonical mode and echo (its
// signals stay on), so that each key reaches the program at once and only the
// editor echoes. Make it before the prompt is shown: a key typed after the prompt
// is then never echoed by the terminal. The terminal gets its settings back on
// every way out, Ctrl-C, Ctrl-Z and SIGTERM included; after Ctrl-Z, once the job
// is continued, it is put back in the editor's mode and next() says so.
//
// Bytes become keys: CR and LF are Enter, BS and DEL Backspace, Ctrl-D the end of
// input, and the escape sequences of F1, F3, Right, Up and Del (in the forms of
// xterm, of VT terminals and of the Linux console) those keys; other control
// bytes and unknown sequences are dropped. Esc starts a sequence only when "[" or
// "O" follows it; Esc followed by any other byte is the Esc key and then that
// byte, and an Esc that nothing follows within a short wait is the Esc key. Where
// the locale's character set is UTF-8, the bytes of one UTF-8 sequence make one
// character key; otherwise every byte is one.
#pragma once

#include <signal.h>

#include <array>
#include <optional>

#include "os/line_editor.h"
#include "os/posix/os_calls.h"

class TerminalKeys {
 public:
  TerminalKeys(const OsCalls& calls, int inputFd);
  ~TerminalKeys();

  TerminalKeys(const TerminalKeys&) = delete;
  TerminalKeys& operator=(const TerminalKeys&) = delete;

  // True when the locale's character set is UTF-8.
  bool utf8() const { return utf8_; }

  struct Event {
    // A key; or the program was stopped and has been continued, so that the
    // screen may no longer show the line; or the terminal is gone.
    enum class Kind { key, continued, inputGone };
    Kind kind;
    Key key = {EditKey::enter};
  };
  Event next();

 private:
  static constexpr int kSignals = 5;

  // The key that `byte` starts, or nothing for a byte that is dropped.
  std::optional<Key> keyFor(int byte);
  std::optional<Key> escapeSequence();
  std::string character(unsigned char lead);
  // The next byte; waiting at most timeoutMs for it, or without limit for -1.
  // Returns kNothing after the wait, kGone when the terminal is gone, and, only
  // when waiting without limit, kContinued after a stop.
  int readByte(int timeoutMs);

  const OsCalls& calls_;
  int inputFd_;
  bool utf8_;
  // A byte read ahead that belongs to the next key, or -1.
  int pending_ = -1;
  bool rawActive_ = false;
  std::array<struct sigaction, kSignals> previousHandlers_{};
  // The pipe by which a continued program wakes up the waiting reader.
  std::array<int, 2> wakePipe_ = {-1, -1};
};
