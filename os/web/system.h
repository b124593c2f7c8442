// WebSystem: SystemServices in the browser. The files are those the page put in
// PageFiles; an edit file's new contents replace its bytes there at once, so the
// page takes either the old file or the whole new one, and so does a kept copy.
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
  SysResult<std::size_t> read(FileHandle file, std::span<std::uint8_t> buffer) override;
  SysResult<> replaceContents(FileHandle file, std::span<const std::uint8_t> bytes) override;
  SysResult<> keepCopy(FileHandle file, const std::string& suffix) override;
  SysResult<FileHandle> openStandardInput() override;
  void close(FileHandle file) override;
  void holdEndingSignals() override {}
  void releaseEndingSignals() override { flushConsole(); }

 private:
  struct OpenFile {
    std::string name;
    FileBytes* bytes;
    Access access;
    std::size_t position = 0;
  };

  FileHandle openBytes(std::string name, FileBytes& bytes, Access access);

  std::string console_;
  // What standard input holds.
  FileBytes noInput_;
  std::map<FileHandle, OpenFile> files_;
  FileHandle nextHandle_ = 3;
};
