// TerminalLineEditor: line input on a terminal in the manner of the old buffered
// keyboard input, with the previous line as a template.
//
// Printable characters are echoed; BS erases the last one; F1 and Right copy the
// template's next character, F3 and Up the rest of it, Del skips one of its
// characters; Esc abandons the line typed so far; Enter ends the line and echoes a
// CR. A character beyond the limit is refused with a BEL. The terminal runs
// without canonical mode and echo while a line is read (its signals stay on) and
// gets its settings back on every way out, Ctrl-C, Ctrl-Z and SIGTERM included.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "runtime/os_calls.h"

class TerminalLineEditor {
 public:
  TerminalLineEditor(const OsCalls& calls, int inputFd, int outputFd)
      : calls_(calls), inputFd_(inputFd), outputFd_(outputFd) {}

  // Reads one line of at most maxChars characters. Returns nothing when the input
  // ends: Ctrl-D on an empty line, or the terminal gone.
  std::optional<std::string> readLine(std::string_view previous, std::size_t maxChars);

 private:
  enum class Key {
    character,
    enter,
    erase,
    escape,
    copyOne,
    copyRest,
    skipOne,
    endOfInput,
    inputGone,
    none
  };
  struct KeyPress {
    Key key;
    char character;
  };

  KeyPress readKey();
  KeyPress readEscapeSequence();
  int readByte(int timeoutMs);
  void echo(std::string_view bytes);

  const OsCalls& calls_;
  int inputFd_;
  int outputFd_;
};
