// WindowsSystem: SystemServices on Windows. The console and the keyboard are the
// LineConsole that the ConsoleMaker builds over a WindowsConsoleDevice: the
// standard output handle, written byte for byte, and the standard input, at a
// console with its keys from ConsoleKeys. File names are the
// program's bytes in its code page (see os/windows/text.h) made wide; Windows
// finds them without regard to case. The edit file is opened as
// openWindowsEditFile says and its contents are replaced as
// replaceWindowsFileContents says. Every file call goes through the WinCalls table.
// Error numbers are Windows' error codes.
#pragma once

#include <windows.h>

#include <map>
#include <memory>
#include <string>

#include "os/system.h"
#include "os/windows/console_device.h"
#include "os/windows/edit_file.h"
#include "os/windows/owned_handle.h"
#include "os/windows/win_calls.h"

class WindowsSystem : public SystemServices {
 public:
  WindowsSystem(WinCalls calls, const ConsoleMaker& makeConsole, HANDLE input, HANDLE output);
  ~WindowsSystem() override;

  WindowsSystem(const WindowsSystem&) = delete;
  WindowsSystem& operator=(const WindowsSystem&) = delete;

  std::optional<TypedLine> readLine(std::string_view previous, std::size_t maxChars) override;
  void putConsole(std::uint8_t byte) override;
  void flushConsole() override;
  bool consoleIsTerminal() override;
  bool standardErrorIsTerminal() override;
  bool consoleIsUtf8() override;
  SysResult<FileHandle> open(const std::string& name, Access access, NameMatch match) override;
  SysResult<std::size_t> read(FileHandle file, std::span<std::uint8_t> buffer) override;
  SysResult<> replaceContents(FileHandle file, std::span<const std::uint8_t> bytes) override;
  SysResult<> keepCopy(FileHandle file, const std::string& suffix) override;
  SysResult<FileHandle> openStandardInput() override;
  void close(FileHandle file) override;
  // Windows ends a process from outside without a signal it could hold back; what
  // the console holds is sent out all the same.
  void holdEndingSignals() override {}
  void releaseEndingSignals() override { console_->flush(); }

 private:
  HANDLE handleOf(FileHandle file) const;

  WinCalls calls_;
  WindowsConsoleDevice consoleDevice_;
  // Ends before the device, sending out what it still holds.
  std::unique_ptr<LineConsole> console_;
  // The open files by their handle: edit files, and files opened for reading,
  // each closed when its entry goes.
  std::map<FileHandle, WindowsEditFile> editFiles_;
  std::map<FileHandle, OwnedHandle> readFiles_;
  FileHandle nextHandle_ = 0;
};
