// SystemServices: the only door to the operating system. Everything the program
// needs from outside (the keyboard, the console, the edit and data files) passes
// through this interface, so that a whole run can be driven in memory by tests.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "os/console_device.h"
#include "os/system_error.h"

// An open file of the system; what it stands for is the system's own.
using FileHandle = int;

// How a name is matched to a file.
enum class NameMatch {
  // As a typed name: where names are case-sensitive each part of the path is
  // looked up without regard to case, and a name that several files have but for
  // case is refused.
  ignoringCase,
  // Exactly as written, as a name given on the command line that names a file.
  exact,
};

// What a file is opened for.
enum class Access {
  // Reading, as for the data file.
  read,
  // The edit file: read once, then written back with replaceContents. The handle
  // remembers the file that was opened: the folder it lies in (kept open), its
  // name there and its identity (device and inode, or a file ID); and it holds an
  // exclusive lock on the file until it is closed, so that runs on one file take
  // turns and each loads what the one before it wrote.
  edit,
};

// The outcome of an operation: a value, or the system's error. An operation that
// gives no value gives SysResult<>.
template <class T = std::monostate>
struct SysResult {
  T value{};
  SystemError error;
  bool ok() const { return !error.failed(); }
};

// The number of the error of replaceContents when the edit file's name no longer
// refers to the file that was loaded: ESTALE where the system has it. Windows has
// none; there it is DOS's own error for a disk changed under an open file,
// ERROR_WRONG_DISK (34), which fits the exit status byte.
#ifdef _WIN32
inline constexpr int kFileReplacedError = 34;
#else
inline constexpr int kFileReplacedError = ESTALE;
#endif

class SystemServices {
 public:
  virtual ~SystemServices() = default;

  // Reads one typed line of at most maxChars characters, offering `previous` as
  // the editing template. Echoes the typed characters and then a CR, with no LF,
  // to the console. A longer line, where the input can bring one, is marked as too
  // long. Returns nothing when the input has ended.
  virtual std::optional<TypedLine> readLine(std::string_view previous, std::size_t maxChars) = 0;

  // Shows one byte at the console's cursor.
  virtual void putConsole(std::uint8_t byte) = 0;
  // Sends out what the console still holds, before something else is written to
  // the same terminal.
  virtual void flushConsole() = 0;
  // True when the console is a terminal, not a pipe or a file.
  virtual bool consoleIsTerminal() = 0;
  // True when standard error is a terminal.
  virtual bool standardErrorIsTerminal() = 0;
  // True when the terminal's characters are UTF-8 (the locale's, or the console's
  // code page), so that a character beyond ASCII can be shown as its UTF-8.
  virtual bool consoleIsUtf8() = 0;

  // Opens an existing file by name, matched as `match` says. For Access::edit the name is resolved
  // once (symbolic links followed) to a folder and a name in it; only a regular file is opened,
  // anything else is refused at once, without waiting on it; and the call waits while another run
  // holds the file's lock.
  virtual SysResult<FileHandle> open(const std::string& name, Access access, NameMatch match) = 0;

  // Reads up to buffer.size() bytes from the current position: as many as the file
  // still holds, so that 0 means its end.
  virtual SysResult<std::size_t> read(FileHandle file, std::span<std::uint8_t> buffer) = 0;

  // Replaces the whole contents of a file opened with Access::edit with `bytes`,
  // through the folder and name the handle remembers, never a name looked up
  // again. When that name no longer refers to the file that was opened (someone
  // replaced it during the run) nothing is touched and the error is one of
  // fileReplaced, numbered kFileReplacedError.
  // Where the new contents can go to a new file that carries everything the old
  // one had (a single link, owner, group, whole mode, extended attributes), that
  // file replaces the old one at once: after a failure or a crash too, the file
  // holds its old or its new contents. Otherwise they are written in place, and
  // when that write fails part way, the bytes read through the handle are put back.
  // Fails when not every byte was stored.
  virtual SysResult<> replaceContents(FileHandle file, std::span<const std::uint8_t> bytes) = 0;

  // Keeps the bytes read through `file`, opened with Access::edit, in a new file
  // beside it: the name the handle remembers and `suffix`, in the same folder. The
  // copy is written in full under a temporary name and flushed, then given that
  // name, replacing an older copy; whatever fails, no part-written copy remains.
  virtual SysResult<> keepCopy(FileHandle file, const std::string& suffix) = 0;

  // Standard input, opened for reading like a data file; a file of its own, so
  // that closing it leaves standard input open.
  virtual SysResult<FileHandle> openStandardInput() = 0;

  // Closes a file (and releases an edit file's lock); the outcome is of no interest
  // to the program.
  virtual void close(FileHandle file) = 0;

  // Holds back the signals by which a run is ended from outside, where the system
  // has them, until releaseEndingSignals: from the write-back's start until its
  // report is out, so that a run they end has either left the edit file as it was
  // or said what became of it.
  virtual void holdEndingSignals() = 0;
  // Sends out what the console holds, then lets the signals held back take effect.
  virtual void releaseEndingSignals() = 0;
};

// The ending signals held back for a scope (see holdEndingSignals).
class EndingSignalsHeld {
 public:
  explicit EndingSignalsHeld(SystemServices& system) : system_(system) {
    system_.holdEndingSignals();
  }
  ~EndingSignalsHeld() { system_.releaseEndingSignals(); }
  EndingSignalsHeld(const EndingSignalsHeld&) = delete;
  EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

 private:
  SystemServices& system_;
};

// A file of a SystemServices, closed when its owner ends.
class OwnedFile {
 public:
  OwnedFile() = default;
  OwnedFile(SystemServices& system, FileHandle handle) : system_(&system), handle_(handle) {}
  OwnedFile(OwnedFile&& other) noexcept : system_(other.system_), handle_(other.handle_) {
    other.system_ = nullptr;
  }
  OwnedFile& operator=(OwnedFile&& other) noexcept {
    std::swap(system_, other.system_);
    std::swap(handle_, other.handle_);
    return *this;
  }
  ~OwnedFile() {
    if (system_ != nullptr) system_->close(handle_);
  }

  FileHandle handle() const { return handle_; }
  bool isOpen() const { return system_ != nullptr; }

 private:
  SystemServices* system_ = nullptr;
  FileHandle handle_ = -1;
};
