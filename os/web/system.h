// WebSystem: SystemServices in the browser. The files are those the page put in
// PageFiles, the one folder; a run's new files are made there and renamed, so the
// page takes either the old file or the whole new one, and so does a kept copy.
// Nothing else acts on the folder during a run, the files have no owners, modes
// or links, and a flush has nothing to do.
// There is no keyboard and no standard input: the input has ended whenever a line
// is asked for, and standard input is an empty file. What the console shows goes
// to the standard output, which the page reads as UTF-8, when the services end or
// the signals are released; nothing ends a run from outside, so none are held.
#pragma once

#include <map>
#include <string>

#include "os/system.h"
#include "os/web/page_files.h"

class WebSystem : public SystemServices {
 public:
  WebSystem() = default;
  ~WebSystem() override;

  WebSystem(const WebSystem&) = delete;
  WebSystem& operator=(const WebSystem&) = delete;

  std::optional<TypedLine> readLine(std::string_view previous, std::size_t maxChars) override;
  void putConsole(std::uint8_t byte) override;
  // Writes the console's bytes held to standard output, for the page.
  void flushConsole() override;
  bool consoleIsTerminal() override { return false; }
  bool standardErrorIsTerminal() override { return false; }
  bool consoleIsUtf8() override { return true; }
  SysResult<FileHandle> open(const std::string& name, Access access, NameMatch match) override;
  // The one folder, for `name`: a handle with no file.
  std::string openedName(FileHandle file) override { return files_.at(file).name; }
  SysResult<FileHandle> openFolderFor(const std::string& name) override;
  SysResult<std::size_t> read(FileHandle file, std::span<std::uint8_t> buffer) override;
  std::string editName(FileHandle edit) override { return files_.at(edit).name; }
  std::string loadedBytes(FileHandle edit) override { return files_.at(edit).loaded; }
  FileIdentity loadedIdentity(FileHandle edit) override { return {0, files_.at(edit).identity}; }
  SysResult<FileFacts> facts(FileHandle file) override;
  SysResult<FileIdentity> identityAt(FileHandle edit, const std::string& name) override;
  SysResult<FileHandle> openForWriting(FileHandle edit) override;
  SysResult<FileHandle> create(FileHandle edit, const std::string& name) override;
  SysResult<std::size_t> writeAt(FileHandle file, std::uint64_t offset,
                                 std::span<const std::uint8_t> bytes) override;
  SysResult<> flush(FileHandle) override { return {}; }
  SysResult<bool> carryMetadata(FileHandle, FileHandle, bool) override { return {true, {}}; }
  SysResult<> carryMode(FileHandle, FileHandle) override { return {}; }
  SysResult<> renameToFree(FileHandle edit, const std::string& from,
                           const std::string& to) override;
  SysResult<> rename(FileHandle edit, const std::string& from, const std::string& to) override;
  SysResult<> link(FileHandle edit, const std::string& existing,
                   const std::string& newName) override;
  SysResult<> exchange(FileHandle edit, const std::string& first,
                       const std::string& second) override;
  SysResult<> remove(FileHandle edit, const std::string& name) override;
  SysResult<std::vector<std::string>> listFolder(FileHandle edit) override;
  void flushFolder(FileHandle) override {}
  SysResult<FileHandle> lockNewFile(FileHandle file) override;
  SysResult<FileHandle> openStandardInput() override;
  void close(FileHandle file) override;
  // A file is mapped where the page's bytes lie; nothing changes them during a run.
  std::optional<std::uint64_t> mappableSize(FileHandle file) override;
  SysResult<MappedWindow> mapWindow(FileHandle file, std::uint64_t offset,
                                    std::size_t size) override;
  void unmapWindow(const MappedWindow&) override {}
  void holdEndingSignals() override {}
  void releaseEndingSignals() override { flushConsole(); }
  std::unique_ptr<CodePageConversion> openCodePage(int number) override {
    return openSystemCodePage(number);
  }

 private:
  struct OpenFile {
    std::string name;
    SharedFile file;
    Access access;
    // The identity the file had when it was opened.
    std::uint64_t identity = 0;
    std::size_t position = 0;
    // What was read through the handle.
    std::string loaded;
  };

  FileHandle openFile(std::string name, SharedFile file, Access access);

  std::string console_;
  // What standard input holds.
  SharedFile noInput_ = std::make_shared<PageFile>();
  std::map<FileHandle, OpenFile> files_;
  FileHandle nextHandle_ = 3;
};
