#include "console/console.h"

#include <vector>

#include "console/key_decoder.h"

namespace {
constexpr std::size_t kOutputChunk = 4096;

// The line editor's echo, straight to the device.
class DeviceEcho : public EchoOutput {
 public:
  explicit DeviceEcho(ConsoleDevice& device) : device_(device) {}
  // An echo that cannot be shown is not typed text lost.
  void echo(std::string_view bytes) override { device_.write(bytes); }

 private:
  ConsoleDevice& device_;
};

}  // namespace

Console::Console(ConsoleDevice& device)
    : device_(device),
      pipedLines_([this](std::span<char> buffer) { return device_.readPiped(buffer); }) {}

std::unique_ptr<LineConsole> makeConsole(ConsoleDevice& device) {
  return std::make_unique<Console>(device);
}

Console::~Console() {
  flush();
}

void Console::put(std::uint8_t byte) {
  pending_ += static_cast<char>(byte);
  if (byte == '\r' || byte == '\n') {
    currentLine_.clear();
  } else {
    currentLine_ += static_cast<char>(byte);
  }
  if (pending_.size() >= kOutputChunk) flush();
}

void Console::flush() {
  if (!pending_.empty()) device_.write(pending_);
  pending_.clear();
}

std::optional<TypedLine> Console::readLine(std::string_view previous, std::size_t maxChars) {
  if (device_.inputIsTerminal()) return readTerminalLine(previous, maxChars);
  flush();
  return pipedLines_.next(maxChars, pending_);
}

std::optional<TypedLine> Console::readTerminalLine(std::string_view previous,
                                                   std::size_t maxChars) {
  // The key source comes before the prompt: keys typed once it shows are the
  // editor's to echo, never the terminal's.
  const std::unique_ptr<KeySource> keys = device_.openKeys();
  flush();
  DeviceEcho echo(device_);
  LineEditor editor(previous, maxChars, keys->utf8(), echo);
  KeyDecoder decoder(keys->utf8());
  for (;;) {
    const KeySource::Event event = keys->next(
        decoder.midSequence() ? KeySource::Wait::briefly : KeySource::Wait::withoutLimit);
    std::vector<Key> pressed;
    switch (event.kind) {
      case KeySource::Event::Kind::continued:
        // The shell has used the screen while the program was stopped.
        echo.echo("\r" + currentLine_ + editor.line());
        break;
      case KeySource::Event::Kind::inputGone:
        return std::nullopt;
      case KeySource::Event::Kind::key:
        pressed.push_back(event.key);
        break;
      case KeySource::Event::Kind::byte:
        pressed = decoder.feed(event.byte);
        break;
      case KeySource::Event::Kind::quiet:
        pressed = decoder.pause();
        break;
    }
    // Keys that come after the line's end are not the line's.
    for (const Key& key : pressed) {
      switch (editor.press(key)) {
        case LineEditor::State::lineDone:
          return TypedLine{editor.line()};
        case LineEditor::State::inputEnded:
          return std::nullopt;
        case LineEditor::State::editing:
          break;
      }
    }
  }
}
