// PosixSystem: SystemServices on a POSIX host. The console is the output file
// (standard output), the keyboard the input file (standard input): on a terminal
// through the LineEditor fed by TerminalKeys, otherwise one line up to each LF.
// After a stop and the job's continuation the terminal shows the prompt's line
// and the text typed so far again. File names are found as lookUpName says; the
// edit file is opened as openEditFile says and its contents are replaced as
// replaceFileContents says. Every call to the OS goes through the OsCalls table,
// but for the signal calls that os_calls.h names.
#pragma once

#include <map>
#include <string>

#include "os/piped_lines.h"
#include "os/posix/edit_file.h"
#include "os/posix/os_calls.h"
#include "os/system.h"

class PosixSystem : public SystemServices {
 public:
  explicit PosixSystem(OsCalls calls, int inputFd = 0, int outputFd = 1);
  ~PosixSystem() override;

  PosixSystem(const PosixSystem&) = delete;
  PosixSystem& operator=(const PosixSystem&) = delete;

  std::optional<TypedLine> readLine(std::string_view previous, std::size_t maxChars) override;
  void putConsole(std::uint8_t byte) override;
  bool consoleIsTerminal() override;
  SysResult<FileHandle> open(const std::string& name, Access access) override;
  SysResult<std::size_t> read(FileHandle file, std::span<std::uint8_t> buffer) override;
  SysResult<> replaceContents(FileHandle file, std::span<const std::uint8_t> bytes) override;
  SysResult<> keepCopy(FileHandle file, const std::string& suffix) override;
  SysResult<FileHandle> openStandardInput() override;
  void close(FileHandle file) override;

 private:
  // Sends what the console holds to the output file.
  void flushConsole();
  std::optional<TypedLine> readTerminalLine(std::string_view previous, std::size_t maxChars);
  // Fills `buffer` from piped input; 0 at its end.
  std::size_t readInput(std::span<char> buffer);

  OsCalls calls_;
  int inputFd_;
  int outputFd_;
  std::string pendingOutput_;
  // What the console has shown since its last line end: the prompt, while a line
  // is read.
  std::string consoleLine_;
  PipedLines pipedLines_;
  // The edit files that are open, by their handle (their read descriptor).
  std::map<FileHandle, EditFile> editFiles_;
};
