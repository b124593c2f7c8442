// LineEditor: the rules of typing one line in the manner of the old buffered
// keyboard input, with the previous line as a template. It is fed with keys by
// whatever reads the keyboard (the terminal's key reader on POSIX) and shows its
// echo through an EchoOutput.
//
// A character key adds its character and echoes it; Backspace erases the last
// character; F1 and Right copy the template's next character, F3 and Up the rest
// of it; Del skips one of its characters; Esc abandons the line typed so far;
// Enter ends the line and echoes a CR; Ctrl-D on an empty line ends the input.
// Each character typed or copied stands over one of the template's characters.
// The line holds at most its limit of bytes: a character that does not fit whole
// is refused with a BEL. Where the text is UTF-8, a character is one whole UTF-8
// sequence, in the line and in the template alike; otherwise it is one byte.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "os/console_device.h"

// Where the editor's echo goes: the screen.
class EchoOutput {
 public:
  virtual ~EchoOutput() = default;
  virtual void echo(std::string_view bytes) = 0;
};

// The characters of `text`: its bytes one by one, or where `utf8`, each lead
// byte with the continuation bytes that follow it, up to the sequence's length.
std::vector<std::string> splitCharacters(std::string_view text, bool utf8);

class LineEditor {
 public:
  enum class State { editing, lineDone, inputEnded };

  LineEditor(std::string_view previous, std::size_t maxBytes, bool utf8, EchoOutput& output);

  // Applies one key; lineDone after Enter, inputEnded after Ctrl-D on an empty
  // line.
  State press(const Key& key);
  // The text typed so far; the whole line once press has returned lineDone.
  const std::string& line() const { return line_; }

 private:
  // Adds one character unless it would pass the limit, which rings the bell.
  bool add(const std::string& character);
  void eraseLast();

  std::vector<std::string> template_;
  // The template's character that the next character typed stands over.
  std::size_t templatePos_ = 0;
  std::string line_;
  // The byte count of each character of line_, to erase whole characters.
  std::vector<std::size_t> characterSizes_;
  std::size_t maxBytes_;
  EchoOutput& output_;
};
