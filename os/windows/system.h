// WindowsSystem: SystemServices on Windows. The console and the keyboard are the
// LineConsole that the ConsoleMaker builds over a WindowsConsoleDevice: the
// standard output handle, written byte for byte, and the standard input, at a
// console with its keys from ConsoleKeys. File names are the
// program's bytes in its code page (see os/windows/text.h) made wide; Windows
// finds them without regard to case. The edit file is opened as
// openWindowsEditFile says, and the file operations of the write policy work on
// the folder it lies in (file_operations.cpp), where names are UTF-8. Every file
// call goes through the WinCalls table. Error numbers are Windows' error codes.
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
  // The name as given: Windows finds it without regard to case.
  std::string openedName(FileHandle file) override;
  // The folder of the full path that `name` makes, and the name in it; links are
  // Windows' to follow.
  SysResult<FileHandle> openFolderFor(const std::string& name) override;
  SysResult<std::size_t> read(FileHandle file, std::span<std::uint8_t> buffer) override;
  std::string editName(FileHandle edit) override;
  std::string loadedBytes(FileHandle edit) override { return editFiles_.at(edit).loaded; }
  FileIdentity loadedIdentity(FileHandle edit) override { return editFiles_.at(edit).identity; }
  SysResult<FileFacts> facts(FileHandle file) override;
  SysResult<FileIdentity> identityAt(FileHandle edit, const std::string& name) override;
  SysResult<FileHandle> openForWriting(FileHandle edit) override;
  SysResult<FileHandle> create(FileHandle edit, const std::string& name) override;
  SysResult<std::size_t> writeAt(FileHandle file, std::uint64_t offset,
                                 std::span<const std::uint8_t> bytes) override;
  SysResult<> flush(FileHandle file) override;
  SysResult<bool> carryMetadata(FileHandle from, FileHandle to, bool times) override;
  // The attributes that a replacement carries.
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
  // A rename is made durable by its own write-through.
  void flushFolder(FileHandle) override {}
  SysResult<FileHandle> lockNewFile(FileHandle file) override;
  SysResult<FileHandle> openStandardInput() override;
  void close(FileHandle file) override;
  // Reading in place.
  std::optional<std::uint64_t> mappableSize(FileHandle file) override;
  SysResult<MappedWindow> mapWindow(FileHandle file, std::uint64_t offset,
                                    std::size_t size) override;
  void unmapWindow(const MappedWindow& window) override;
  // Windows ends a process from outside without a signal it could hold back; what
  // the console holds is sent out all the same.
  void holdEndingSignals() override {}
  void releaseEndingSignals() override { console_->flush(); }
  std::unique_ptr<CodePageConversion> openCodePage(int number) override {
    return openSystemCodePage(number);
  }

 private:
  HANDLE handleOf(FileHandle file) const;
  // Keeps `handle` open under a handle of the system's, closed when its entry goes.
  FileHandle keep(HANDLE handle);
  // The path of `name` in the edit file's folder.
  std::wstring pathOf(FileHandle edit, const std::string& name) const;
  // Renames by the new file's handle (FileRenameInfoEx); 0 or the error code,
  // and renamesByHandle_ false where the system cannot.
  DWORD renameByHandle(const std::wstring& from, const std::wstring& to);
  // One rename over `to`: by handle, else by MoveFileExW; 0 or the error code.
  DWORD renameOnce(const std::wstring& from, const std::wstring& to);

  WinCalls calls_;
  WindowsConsoleDevice consoleDevice_;
  // Ends before the device, sending out what it still holds.
  std::unique_ptr<LineConsole> console_;
  // The open files by their handle: edit files, and the others, each closed when
  // its entry goes (a handle that holds nothing is INVALID_HANDLE_VALUE).
  std::map<FileHandle, WindowsEditFile> editFiles_;
  std::map<FileHandle, OwnedHandle> files_;
  // The names that the files open were opened by, by their handle.
  std::map<FileHandle, std::string> openedNames_;
  // Whether renames by handle can be tried; false once the system refused one.
  bool renamesByHandle_ = true;
  FileHandle nextHandle_ = 0;
};
