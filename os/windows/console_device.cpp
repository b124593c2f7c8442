#include "os/windows/console_device.h"

#include "os/windows/console_keys.h"

namespace {

bool isConsole(HANDLE handle) {
  DWORD mode;
  return GetConsoleMode(handle, &mode) != 0;
}

}  // namespace

bool WindowsConsoleDevice::inputIsTerminal() {
  return isConsole(input_);
}

bool WindowsConsoleDevice::outputIsTerminal() {
  return isConsole(output_);
}

std::size_t WindowsConsoleDevice::readPiped(std::span<char> buffer) {
  DWORD count = 0;
  // At a pipe's end Windows fails with ERROR_BROKEN_PIPE and Wine succeeds with
  // no byte: both are the end, as is any other failure.
  if (!ReadFile(input_, buffer.data(), static_cast<DWORD>(buffer.size()), &count, nullptr))
    return 0;
  return count;
}

void WindowsConsoleDevice::write(std::string_view bytes) {
  // What cannot be shown is lost, not the run.
  while (!bytes.empty()) {
    DWORD written = 0;
    if (!WriteFile(output_, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
        written == 0)
      return;
    bytes.remove_prefix(written);
  }
}

std::unique_ptr<KeySource> WindowsConsoleDevice::openKeys() {
  return std::make_unique<ConsoleKeys>(input_);
}
