// PosixConsoleDevice: the console's device on a POSIX host. The output is the
// output file (standard output), the input the input file (standard input); at a
// terminal its keys come from a TerminalKeySource. Every call goes through the
// OsCalls table given, which must outlive the device.
#pragma once

#include "os/console_device.h"
#include "os/posix/os_calls.h"

class PosixConsoleDevice : public ConsoleDevice {
 public:
  PosixConsoleDevice(const OsCalls& calls, int inputFd, int outputFd)
      : calls_(calls), inputFd_(inputFd), outputFd_(outputFd) {}

  bool inputIsTerminal() override;
  bool outputIsTerminal() override;
  std::size_t readPiped(std::span<char> buffer) override;
  void write(std::string_view bytes) override;
  std::unique_ptr<KeySource> openKeys() override;

 private:
  const OsCalls& calls_;
  int inputFd_;
  int outputFd_;
};
