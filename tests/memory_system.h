// MemorySystem: SystemServices held in memory for tests. Typed lines are
// scripted, files live in a map, every console byte is captured, and file
// operations can be planned to fail: by operation and file name, or by number.
//
// Errors are the host system's (systemError), numbered as the test plans them.
//
// The map is the one folder. Each name holds a file of an identity of its own; a
// handle follows its file through renames and exchanges. The edit file's handle
// remembers its name there, the identity of the file it had and the bytes read
// through it. A new file carries everything of the edit file unless that is one
// that only in-place writing keeps whole; names can be exchanged.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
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
  // Whether a file opened for reading that holds all its bytes at once (not
  // standard input, nor one read in pieces) can be mapped.
  bool mapsFiles = true;
  // The most bytes one write stores, as a disk that takes a file in pieces.
  std::size_t writeLimit = SIZE_MAX;
  // Whether the console counts as a terminal, and one whose characters are UTF-8;
  // whether standard error does.
  bool terminalConsole = false;
  bool terminalErrors = false;
  bool utf8Console = false;
  // Whether the system can exchange two names, and give a file a second name;
  // a second name is a copy of the file's bytes under its identity, which holds
  // while nothing writes the file.
  bool exchangesNames = true;
  bool linksFiles = true;
  // The code pages this system has no table for; it has the host's others.
  std::set<int> missingCodePages;

  // The file operations, each counted under the name it acts on: the name a
  // handle's file has, a new file's, or a rename's or an exchange's second one.
  enum class FileOp {
    openForReading,
    openForEditing,
    // The folder opened for a name.
    openFolder,
    read,
    // What a name or an open file refers to.
    lookAt,
    openForWriting,
    create,
    write,
    flush,
    carryMetadata,
    rename,
    exchange,
    link,
    remove,
    listFolder,
    // A window of a file mapped for reading.
    map,
    close,
  };

  // Stands for every name in failWhen.
  static constexpr std::string_view kAnyName = "*";

  // The name in `files` whose bytes are standard input.
  static constexpr std::string_view kStandardInput = "(standard input)";

  // Made before every file operation, with its name: a test's way to act during
  // a run, as another program would.
  std::function<void(FileOp, const std::string&)> beforeFileCall;

  // Makes the `op`s on the file `name` (or kAnyName) fail with `error`: every one
  // after the first `after`, or only `times` of them. (A failing close has no
  // outcome to show; it is counted as made.)
  void failWhen(FileOp op, const std::string& name, int error, int after = 0, int times = -1) {
    namedFailures_[{op, name}] = {error, after, times};
  }
  // Makes the `nth` file operation of the run (counted from 1) fail with `error`,
  // for stepping through every operation in turn.
  void failFileCall(int nth, int error) { numberedFailures_[nth] = error; }
  // How many file operations the run made.
  int fileCallsMade() const { return fileCalls_; }
  // The file `name`, which must exist, open for reading.
  OwnedFile openToRead(const std::string& name) {
    return {*this, open(name, Access::read, NameMatch::exact).value};
  }
  // The files that are open now.
  std::size_t openFiles() const { return handles_.size(); }
  // The windows mapped now, and how many were mapped in all.
  std::size_t mappedWindows() const { return windows_.size(); }
  std::size_t windowsMapped = 0;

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
  // The name in the map; standard input's is empty.
  std::string openedName(FileHandle file) override;
  // The one folder, for `name`.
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
  // Counted as carryMetadata.
  SysResult<> carryMode(FileHandle from, FileHandle to) override;
  // Counted as a rename.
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
  // A window is a copy of exactly its bytes, so that a read beyond them is found
  // by the sanitizers; the bytes past the end of a file that was cut short are 0.
  std::optional<std::uint64_t> mappableSize(FileHandle file) override;
  SysResult<MappedWindow> mapWindow(FileHandle file, std::uint64_t offset,
                                    std::size_t size) override;
  void unmapWindow(const MappedWindow& window) override;
  // No signals in memory.
  void holdEndingSignals() override {}
  void releaseEndingSignals() override {}
  std::unique_ptr<CodePageConversion> openCodePage(int number) override {
    return missingCodePages.contains(number) ? nullptr : openSystemCodePage(number);
  }

 private:
  struct OpenFile {
    // The name its file has now; none once it is removed.
    std::string name;
    Access access;
    int identity = 0;
    std::size_t position = 0;
    // What was read through an edit file's handle.
    Bytes loaded;
  };
  struct PlannedFailure {
    int error;
    int after;
    int times;
    // How many of the operations it stands for were made.
    int seen = 0;
  };

  // Counts one file operation; returns the error planned for it, or 0.
  int nextFileCall(FileOp op, const std::string& name);
  // The open file of a handle, which must be one.
  OpenFile& handle(FileHandle file) { return handles_.at(file); }
  FileHandle newHandle(OpenFile file);
  // Moves what `from` holds, its file and the handles that follow it, to `to`.
  void moveName(const std::string& from, const std::string& to);

  std::map<std::pair<FileOp, std::string>, PlannedFailure> namedFailures_;
  std::map<int, int> numberedFailures_;
  int fileCalls_ = 0;
  std::map<FileHandle, OpenFile> handles_;
  std::map<std::uintptr_t, std::unique_ptr<std::uint8_t[]>> windows_;
  FileHandle nextHandle_ = 5;
  // Files that were replaced by new ones; a name without an entry holds file 0.
  std::map<std::string, int> identities_;
  int nextIdentity_ = 1;
};
