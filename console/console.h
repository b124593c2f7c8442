// Console: the program's console and keyboard, the same on every system. It holds
// what is shown until it is sent out, reads typed lines from a terminal through
// the LineEditor (its bytes, where the terminal sends bytes, decoded as KeyDecoder
// says) or from a pipe or a file as PipedLines cuts them, and does so over a
// ConsoleDevice, the little that each system gives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "console/line_editor.h"
#include "console/piped_lines.h"
#include "os/console_device.h"

class Console : public LineConsole {
 public:
  explicit Console(ConsoleDevice& device);
  // Sends out what the console still holds.
  ~Console() override;

  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  // Shows one byte. The bytes are held and sent out 4096 at a time, before a line
  // is read and when the console ends.
  void put(std::uint8_t byte) override;
  // Sends out what the console holds now.
  void flush() override;
  // True when the output is a terminal.
  bool isTerminal() override { return device_.outputIsTerminal(); }
  // Reads a line as SystemServices::readLine says. At a terminal the key source is
  // made before the prompt is sent out, so that a key typed once the prompt shows
  // is never echoed by the terminal; the editor's echo goes out at once; and after
  // a stop and the job's continuation the line is shown again: a CR, what was
  // shown since the last line end (the prompt) and the text typed so far. From a
  // pipe the line's echo joins what the console holds.
  std::optional<TypedLine> readLine(std::string_view previous, std::size_t maxChars) override;

 private:
  std::optional<TypedLine> readTerminalLine(std::string_view previous, std::size_t maxChars);

  ConsoleDevice& device_;
  std::string pending_;
  // What the console has shown since its last line end: the prompt, while a line
  // is read.
  std::string currentLine_;
  PipedLines pipedLines_;
};

// A Console over `device`: the ConsoleMaker that whoever composes a run gives
// the system.
std::unique_ptr<LineConsole> makeConsole(ConsoleDevice& device);
