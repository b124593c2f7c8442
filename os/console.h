// Console: the program's console and keyboard, the same on every system. It holds
// what is shown until it is sent out, reads typed lines from a terminal through
// the LineEditor or from a pipe or a file as PipedLines cuts them, and does so
// over a ConsoleDevice, the little that each system gives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "os/line_editor.h"
#include "os/piped_lines.h"
#include "os/system.h"

// The keys typed at a terminal while one line is read. Made for that line and
// ended with it: while it lives the terminal delivers each key to the program at
// once and does not echo it, and it gives the terminal its settings back when it
// ends.
class KeySource {
 public:
  virtual ~KeySource() = default;

  // True when the terminal's characters are UTF-8, so that the line editor takes
  // a character as one whole UTF-8 sequence.
  virtual bool utf8() const = 0;

  struct Event {
    // A key; or the program was stopped and has been continued, so that the
    // screen may no longer show the line; or the terminal can no longer be read.
    enum class Kind { key, continued, inputGone };
    Kind kind;
    Key key = {EditKey::enter};
  };
  // Waits for the next event. After inputGone nothing more is asked.
  virtual Event next() = 0;
};

// What a system gives the Console: its standard input and output.
class ConsoleDevice {
 public:
  virtual ~ConsoleDevice() = default;

  // True when the input is a terminal, typed at key by key; else a pipe or a file.
  virtual bool inputIsTerminal() = 0;
  // True when the output is a terminal, not a pipe or a file.
  virtual bool outputIsTerminal() = 0;
  // Fills `buffer` from an input that is no terminal: how many bytes it placed
  // there, 0 at the input's end or when it cannot be read.
  virtual std::size_t readPiped(std::span<char> buffer) = 0;
  // Writes all of `bytes` to the output; what cannot be written is lost, and the
  // run goes on.
  virtual void write(std::string_view bytes) = 0;
  // The terminal's keys for one line; called only when the input is a terminal.
  virtual std::unique_ptr<KeySource> openKeys() = 0;
};

class Console {
 public:
  explicit Console(ConsoleDevice& device);
  // Sends out what the console still holds.
  ~Console();

  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  // Shows one byte. The bytes are held and sent out 4096 at a time, before a line
  // is read and when the console ends.
  void put(std::uint8_t byte);
  // Sends out what the console holds now.
  void flush();
  // True when the output is a terminal.
  bool isTerminal() { return device_.outputIsTerminal(); }
  // Reads a line as SystemServices::readLine says. At a terminal the key source is
  // made before the prompt is sent out, so that a key typed once the prompt shows
  // is never echoed by the terminal; the editor's echo goes out at once; and after
  // a stop and the job's continuation the line is shown again: a CR, what was
  // shown since the last line end (the prompt) and the text typed so far. From a
  // pipe the line's echo joins what the console holds.
  std::optional<TypedLine> readLine(std::string_view previous, std::size_t maxChars);

 private:
  std::optional<TypedLine> readTerminalLine(std::string_view previous, std::size_t maxChars);

  ConsoleDevice& device_;
  std::string pending_;
  // What the console has shown since its last line end: the prompt, while a line
  // is read.
  std::string currentLine_;
  PipedLines pipedLines_;
};
