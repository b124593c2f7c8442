// PosixSystem: SystemServices on a POSIX host. The console and the keyboard are
// the LineConsole that the ConsoleMaker builds over a PosixConsoleDevice: the
// output file (standard output) and the input file (standard input), on a
// terminal with its keys from TerminalKeySource. File names are found as
// lookUpName says; the edit file is opened as openEditFile says and its contents
// are replaced as replaceFileContents says; the ending signals are held back
// with a SignalBlock. Every call to the OS goes through the OsCalls table, but for
// the signal calls that os_calls.h names.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "os/posix/console_device.h"
#include "os/posix/edit_file.h"
#include "os/posix/os_calls.h"
#include "os/posix/signal_block.h"
#include "os/system.h"

class PosixSystem : public SystemServices {
 public:
  PosixSystem(OsCalls calls, const ConsoleMaker& makeConsole, int inputFd = 0, int outputFd = 1);
  ~PosixSystem() override;

  PosixSystem(const PosixSystem&) = delete;
  PosixSystem& operator=(const PosixSystem&) = delete;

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
  void holdEndingSignals() override;
  void releaseEndingSignals() override;

 private:
  OsCalls calls_;
  // Standard input, of which openStandardInput makes a file of its own.
  int inputFd_;
  PosixConsoleDevice consoleDevice_;
  // Ends before the device and the calls, sending out what it still holds.
  std::unique_ptr<LineConsole> console_;
  // The edit files that are open, by their handle (their read descriptor).
  std::map<FileHandle, EditFile> editFiles_;
  // The ending signals, while they are held back.
  std::optional<SignalBlock> endingSignalsHeld_;
};
