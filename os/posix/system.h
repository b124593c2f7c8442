// PosixSystem: SystemServices on a POSIX host. The console and the keyboard are
// the LineConsole that the ConsoleMaker builds over a PosixConsoleDevice: the
// output file (standard output) and the input file (standard input), on a
// terminal with its keys from TerminalKeySource. File names are found as
// lookUpName says; the edit file is opened as openEditFile says, and the file
// operations of the write policy work relative to the folder it holds open
// (file_operations.cpp); the ending signals are held back with a SignalBlock.
// Every call to the OS goes through the OsCalls table, but for the signal calls
// that os_calls.h names.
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
  std::string openedName(FileHandle file) override;
  SysResult<FileHandle> openFolderFor(const std::string& name) override;
  SysResult<std::size_t> read(FileHandle file, std::span<std::uint8_t> buffer) override;
  std::string editName(FileHandle edit) override;
  std::string loadedBytes(FileHandle edit) override;
  FileIdentity loadedIdentity(FileHandle edit) override;
  SysResult<FileFacts> facts(FileHandle file) override;
  SysResult<FileIdentity> identityAt(FileHandle edit, const std::string& name) override;
  SysResult<FileHandle> openForWriting(FileHandle edit) override;
  SysResult<FileHandle> create(FileHandle edit, const std::string& name) override;
  SysResult<std::size_t> writeAt(FileHandle file, std::uint64_t offset,
                                 std::span<const std::uint8_t> bytes) override;
  SysResult<> flush(FileHandle file) override;
  SysResult<bool> carryMetadata(FileHandle from, FileHandle to, bool times) override;
  SysResult<> carryMode(FileHandle from, FileHandle to) override;
  SysResult<> renameToFree(FileHandle edit, const std::string& from,
                           const std::string& to) override;
  SysResult<> rename(FileHandle edit, const std::string& from, const std::string& to) override;
  SysResult<> link(FileHandle edit, const std::string& existing,
                   const std::string& newName) override;
  SysResult<> exchange(FileHandle edit, const std::string& first,
                       const std::string& second) override;
  SysResult<> remove(FileHandle edit, const std::string& name) override;
  SysResult<std::vector<std::string>> listFolder(FileHandle edit) override;
  void flushFolder(FileHandle edit) override;
  SysResult<FileHandle> lockNewFile(FileHandle file) override;
  SysResult<FileHandle> openStandardInput() override;
  void close(FileHandle file) override;
  // Reading in place.
  std::optional<std::uint64_t> mappableSize(FileHandle file) override;
  SysResult<MappedWindow> mapWindow(FileHandle file, std::uint64_t offset,
                                    std::size_t size) override;
  void unmapWindow(const MappedWindow& window) override;

  void holdEndingSignals() override;
  void releaseEndingSignals() override;
  std::unique_ptr<CodePageConversion> openCodePage(int number) override {
    return openSystemCodePage(number);
  }

 private:
  // The edit file of the handle `edit`, which must be one.
  const EditFile& editFile(FileHandle edit) const { return editFiles_.at(edit); }

  OsCalls calls_;
  // Standard input, of which openStandardInput makes a file of its own.
  int inputFd_;
  PosixConsoleDevice consoleDevice_;
  // Ends before the device and the calls, sending out what it still holds.
  std::unique_ptr<LineConsole> console_;
  // The edit files that are open, by their handle (their read descriptor, or a
  // folder's descriptor for a folder opened for a name).
  std::map<FileHandle, EditFile> editFiles_;
  // The names that the files open were opened by, by their handle.
  std::map<FileHandle, std::string> openedNames_;
  // The ending signals, while they are held back.
  std::optional<SignalBlock> endingSignalsHeld_;
  // A write over the file size limit is a write error wherever it happens, and
  // so is a write to a pipe that nobody reads.
  SignalIgnored fileSizeSignal_{SIGXFSZ};
  SignalIgnored pipeSignal_{SIGPIPE};
};
