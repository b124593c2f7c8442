// WindowsConsoleDevice: the console's device on Windows. The output is the
// standard output handle, written byte for byte; the input the standard input
// handle. Either is a terminal when it is a console; at a console the keys come
// from ConsoleKeys.
#pragma once

#include <windows.h>

#include "os/console_device.h"

class WindowsConsoleDevice : public ConsoleDevice {
 public:
  WindowsConsoleDevice(HANDLE input, HANDLE output) : input_(input), output_(output) {}

  bool inputIsTerminal() override;
  bool outputIsTerminal() override;
  std::size_t readPiped(std::span<char> buffer) override;
  void write(std::string_view bytes) override;
  std::unique_ptr<KeySource> openKeys() override;

 private:
  HANDLE input_;
  HANDLE output_;
};
