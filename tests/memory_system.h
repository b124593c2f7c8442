// MemorySystem: SystemServices held in memory for tests. Typed lines are
// scripted, files live in a map, every console byte is captured, and file
// operations can be planned to fail: by operation and file name, or by number.
//
// Errors are the host system's (systemError), numbered as the test plans them.
//
// The map is the one folder. The edit file's handle remembers its name there and
// the identity of the file it had; the write-back replaces the file by a new one
// (a new identity) unless the file is one that only in-place writing keeps whole,
// and writes nothing when the name has come to hold another file. A backup is
// the bytes read through the edit file's handle, under its name and the suffix.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "os/system.h"

using Bytes = std::vector<std::uint8_t>;

class MemorySystem : public SystemServices {
 public:
  // The lines the user types, in order; when none is left the input has ended. A
  // line longer than the limit comes as from a pipe: cut, and marked as too long.
  std::deque<std::string> typedLines;
  // The templates that the line input was offered, one per line asked for.
  std::vector<std::string> templates;
  // The files by exact name.
  std::map<std::string, Bytes> files;
  // The files whose replacement by a new file would lose something (a second
  // link, an owner the run cannot give, a file system that refuses chmod): the
  // write-back writes them in place.
  std::set<std::string> writtenInPlace;
  // Every byte shown on the console, the echo of typed lines included.
  std::string console;
  // The bytes that came through the program's own console output, with a CR for
  // each line input in place of its echo (which ends with a CR).
  std::string writerOutput;
  // The names opened, in order.
  std::vector<std::string> opened;
  // The most bytes one read delivers, as from a pipe that brings data in pieces.
  std::size_t readLimit = SIZE_MAX;
  // Whether the console counts as a terminal, and one whose characters are UTF-8;
  // whether standard error does.
  bool terminalConsole = false;
  bool terminalErrors = false;
  bool utf8Console = false;

  enum class FileOp {
    openForReading,
    openForEditing,
    read,
    // The atomic road: the new file that replaces the old one.
    replace,
    // The in-place road: the write, which when it fails has stored half the new
    // bytes; then the writing back of the old ones.
    writeInPlace,
    restore,
    // The backup kept beside the edit file.
    backup,
    close,
  };

  // The name in `files` whose bytes are standard input.
  static constexpr std::string_view kStandardInput = "(standard input)";

  // Made before every file operation, with its name: a test's way to act during
  // a run, as another program would.
  std::function<void(FileOp, const std::string&)> beforeFileCall;

  // Makes every `op` on the file `name` fail with `error`. (A failing close has no
  // outcome to show; it is counted as made.)
  void failWhen(FileOp op, const std::string& name, int error) {
    namedFailures_[{op, name}] = error;
  }
  // Makes the `nth` file operation of the run (counted from 1) fail with `error`,
  // for stepping through every operation in turn.
  void failFileCall(int nth, int error) { numberedFailures_[nth] = error; }
  // The file `name`, which must exist, open for reading.
  OwnedFile openToRead(const std::string& name) {
    return {*this, open(name, Access::read, NameMatch::exact).value};
  }
  // The files that are open now.
  std::size_t openFiles() const { return handles_.size(); }

  // Which file `name` holds: the same number as long as it is the same file.
  int identity(const std::string& name) const;
  // Puts a new file under `name`, as another program replacing it would.
  void putNewFile(const std::string& name, Bytes contents);

  std::optional<TypedLine> readLine(std::string_view previous, std::size_t maxChars) override;
  void putConsole(std::uint8_t byte) override;
  // The console is shown as it comes.
  void flushConsole() override {}
  bool consoleIsTerminal() override { return terminalConsole; }
  bool standardErrorIsTerminal() override { return terminalErrors; }
  bool consoleIsUtf8() override { return utf8Console; }
  SysResult<FileHandle> open(const std::string& name, Access access, NameMatch match) override;
  SysResult<std::size_t> read(FileHandle file, std::span<std::uint8_t> buffer) override;
  SysResult<> replaceContents(FileHandle file, std::span<const std::uint8_t> bytes) override;
  SysResult<> keepCopy(FileHandle file, const std::string& suffix) override;
  SysResult<FileHandle> openStandardInput() override;
  void close(FileHandle file) override;
  // No signals in memory.
  void holdEndingSignals() override {}
  void releaseEndingSignals() override {}

 private:
  struct OpenFile {
    std::string name;
    Access access;
    int identity = 0;
    std::size_t position = 0;
    // What was read through an edit file's handle.
    Bytes loaded;
  };

  // Counts one file operation; returns the error planned for it, or 0.
  int nextFileCall(FileOp op, const std::string& name);
  int writeInPlace(const OpenFile& file, std::span<const std::uint8_t> bytes);
  int replace(FileHandle file, std::span<const std::uint8_t> bytes);

  std::map<std::pair<FileOp, std::string>, int> namedFailures_;
  std::map<int, int> numberedFailures_;
  int fileCalls_ = 0;
  std::map<FileHandle, OpenFile> handles_;
  FileHandle nextHandle_ = 5;
  // Files that were replaced by new ones; a name without an entry holds file 0.
  std::map<std::string, int> identities_;
  int nextIdentity_ = 1;
};
