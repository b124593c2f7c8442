/*
 * Serves the console through system calls on two descriptors, which it neither opens nor closes.
 */
#include "os/posix/console_device.h"

#include <errno.h>

#include "os/posix/descriptor_writes.h"
#include "os/posix/terminal.h"

bool PosixConsoleDevice::inputIsTerminal() {
  return calls_.isatty(inputFd_) == 1;
}

bool PosixConsoleDevice::outputIsTerminal() {
  return calls_.isatty(outputFd_) == 1;
}

std::size_t PosixConsoleDevice::readPiped(std::span<char> buffer) {
  for (;;) {
    const ssize_t n = calls_.read(inputFd_, buffer.data(), buffer.size());
    // Without the retry, a signal before the first byte would look like end of input.
    if (n < 0 && errno == EINTR) continue;
    // End of input and a failed read both return 0.
    return n > 0 ? static_cast<std::size_t>(n) : 0;
  }
}

void PosixConsoleDevice::write(std::string_view bytes) {
  // A console that cannot be written loses the text, not the run.
  writeAll(calls_, outputFd_, bytes);
}

std::unique_ptr<KeySource> PosixConsoleDevice::openKeys() {
  return std::make_unique<TerminalKeySource>(calls_, inputFd_);
}
