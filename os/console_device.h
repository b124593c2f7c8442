// The console's seam: what each system gives the portable console (a
// ConsoleDevice, its standard input and output, and at a terminal a KeySource),
// the keys of the line editor that a key source delivers, and the LineConsole,
// the portable console built over a device, which a system is handed and through
// which it shows bytes and reads typed lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// A typed line as the line input delivers it.
struct TypedLine {
  std::string text;
  // More characters came than the line may hold; `text` has only the first ones.
  bool tooLong = false;
};

// The keys of typing one line with the previous one as a template.
enum class EditKey { character, enter, erase, escape, copyOne, copyRest, skipOne, endOfInput };

struct Key {
  EditKey kind;
  // The bytes of the character, for EditKey::character.
  std::string character = {};
};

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

  // How long next() waits: without limit, or briefly, as long as the bytes of
  // one key's sequence take to follow each other.
  enum class Wait { withoutLimit, briefly };

  struct Event {
    // A key; or a byte that the terminal sent, which the console decodes into
    // keys; or a brief wait passed without a byte (or the terminal could not be
    // read within it); or the program was stopped and has been continued, so
    // that the screen may no longer show the line; or the terminal can no longer
    // be read.
    enum class Kind { key, byte, quiet, continued, inputGone };
    Kind kind;
    Key key = {EditKey::enter};
    unsigned char byte = 0;
  };
  // Waits for the next event. Only a brief wait ends in `quiet`, and only a wait
  // without limit in `continued`. After inputGone nothing more is asked.
  virtual Event next(Wait wait) = 0;
};

// What a system gives the console: its standard input and output.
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

// The console over a device, as SystemServices' console operations say: it
// holds what is shown until it is sent out, and reads typed lines.
class LineConsole {
 public:
  virtual ~LineConsole() = default;

  // Shows one byte.
  virtual void put(std::uint8_t byte) = 0;
  // Sends out what the console holds now.
  virtual void flush() = 0;
  // True when the output is a terminal.
  virtual bool isTerminal() = 0;
  // Reads a line as SystemServices::readLine says.
  virtual std::optional<TypedLine> readLine(std::string_view previous, std::size_t maxChars) = 0;
};

// Builds the console over a system's device, which outlives it; whoever
// composes the run gives it to the system.
using ConsoleMaker = std::function<std::unique_ptr<LineConsole>(ConsoleDevice& device)>;
