// ConsoleKeys: the keys typed at a Windows console for one line, the console's
// KeySource on Windows.
//
// While the object lives, the console's input runs without its own line editing
// and echo (Ctrl-C still ends the program), so that each key reaches the program at
// once and only the editor echoes; the console's mode is put back at the end.
//
// Key events become keys by their virtual-key code: Enter, Backspace, Esc, F1 and
// Right, F3 and Up, Del; Ctrl-D and Ctrl-Z are the end of input; another key gives
// its character in the console's input code page (where that is UTF-8, one whole
// UTF-8 sequence); other control characters and keys without a character are
// dropped. A key held down counts as often as the console repeats it. A console
// that can no longer be read is `inputGone`; `continued` never comes.
#pragma once

#include <windows.h>

#include <deque>
#include <optional>

#include "os/console_device.h"

class ConsoleKeys : public KeySource {
 public:
  explicit ConsoleKeys(HANDLE input);
  ~ConsoleKeys() override;

  ConsoleKeys(const ConsoleKeys&) = delete;
  ConsoleKeys& operator=(const ConsoleKeys&) = delete;

  // True when the console's input code page is UTF-8.
  bool utf8() const override { return codePage_ == CP_UTF8; }

  Event next(Wait wait) override;

 private:
  // The key of a key press, or nothing for one that is dropped.
  std::optional<Key> keyFor(const KEY_EVENT_RECORD& event);

  HANDLE input_;
  DWORD savedMode_ = 0;
  bool modeSet_ = false;
  unsigned codePage_;
  // The first half of a character beyond the 16-bit range, until its second comes.
  wchar_t highSurrogate_ = 0;
  // Repeats of the last key that are still to be delivered.
  std::deque<Key> repeated_;
};
