// SystemServices: the only door to the operating system. Everything the program
// needs from outside (the keyboard, the console, the edit and data files) passes
// through this interface, so that a whole run can be driven in memory by tests.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "os/code_page_conversion.h"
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
  // The edit file: read once, then written back by the write policy. The handle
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

// The number of the write-back's error when the edit file's name no longer
// refers to the file that was loaded: ESTALE where the system has it. Windows has
// none; there it is DOS's own error for a disk changed under an open file,
// ERROR_WRONG_DISK (34), which fits the exit status byte.
#ifdef _WIN32
inline constexpr int kFileReplacedError = 34;
#else
inline constexpr int kFileReplacedError = ESTALE;
#endif

// ---- Reading in place (see SystemServices::mapWindow) ----

// Bytes of a file mapped into memory for reading.
struct MappedWindow {
  const std::uint8_t* bytes = nullptr;
  std::size_t size = 0;
  // What unmapWindow releases: the system's own.
  std::uintptr_t mapping = 0;
};

// ---- end of reading in place ----

// Which file a handle or a name refers to: its device or volume, and its inode or
// file ID there.
struct FileIdentity {
  std::uint64_t volume = 0;
  std::uint64_t file = 0;
  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// What the write policy needs to know of an open file.
struct FileFacts {
  FileIdentity identity;
  // How many names (hard links) the file has.
  std::uint32_t links = 1;
};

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

  // The name by which `file` was opened, as the system found it: a typed name
  // matched without regard to case as it is on disk (on Windows, as given).
  // Empty for standard input.
  virtual std::string openedName(FileHandle file) = 0;

  // The folder that the file `name` lies in (a path taken exactly as given; the
  // file need not exist), found as the edit file's folder is, a symbolic link in
  // the last part followed too, and the name there: a handle that the operations
  // of the write policy below take as an edit file's, with no loaded bytes.
  virtual SysResult<FileHandle> openFolderFor(const std::string& name) = 0;

  // Reads up to buffer.size() bytes from the current position: as many as the file
  // still holds, so that 0 means its end.
  virtual SysResult<std::size_t> read(FileHandle file, std::span<std::uint8_t> buffer) = 0;

  // The operations below serve the write policy (writeback/), which decides what
  // they are used for. `edit` is a file opened with Access::edit; a `name` is a
  // name in the folder that the edit file lies in, found there through the folder
  // the handle remembers, never through a path looked up again.

  // The name that the edit file has in its folder.
  virtual std::string editName(FileHandle edit) = 0;
  // The bytes that were read through the edit file's handle, from its start.
  virtual std::string loadedBytes(FileHandle edit) = 0;
  // The identity that the edit file had when it was opened.
  virtual FileIdentity loadedIdentity(FileHandle edit) = 0;
  // What an open file is: its identity and how many names it has.
  virtual SysResult<FileFacts> facts(FileHandle file) = 0;
  // The identity of what `name` refers to; a symbolic link is not followed, so
  // that it has an identity of its own. notFound when there is nothing of the name.
  virtual SysResult<FileIdentity> identityAt(FileHandle edit, const std::string& name) = 0;
  // The edit file's name opened for writing, as it stands now; a symbolic link
  // there is not followed but refused as fileReplaced. Where a file that a handle
  // holds cannot be renamed over (Windows), the handle the edit file was read
  // through is given up.
  virtual SysResult<FileHandle> openForWriting(FileHandle edit) = 0;
  // A new, empty file `name`, open for writing, that only its owner may read and
  // write. Fails with exists when the name is taken, and with refused where the
  // folder lets no file be made by this user.
  virtual SysResult<FileHandle> create(FileHandle edit, const std::string& name) = 0;
  // One write of a first part of `bytes` at `offset`; gives how many bytes it
  // stored, which may be fewer than asked for.
  virtual SysResult<std::size_t> writeAt(FileHandle file, std::uint64_t offset,
                                         std::span<const std::uint8_t> bytes) = 0;
  // Makes what was written to `file` durable: it is on the disk when this returns.
  virtual SysResult<> flush(FileHandle file) = 0;
  // Gives the new file `to` what of the edit file `from` a replacement must keep:
  // the owner and the group, then the whole mode and the extended attributes and
  // ACLs (on Windows the attributes, its owner and access control list compared,
  // not set), and with `times` (a copy kept beside the file, as a backup) its
  // access and modification times too, and on Windows its owner and access
  // control list given; each is read back. False when something cannot be given
  // exactly, which is no failure of the system's: the new file would lose it; it
  // is then left readable and writable by its owner only (on Windows, with
  // `times`).
  virtual SysResult<bool> carryMetadata(FileHandle from, FileHandle to, bool times) = 0;
  // Gives the new file `to` the permissions of the file `from`, not its owner:
  // on POSIX systems its permission bits without set-user-ID, set-group-ID and
  // sticky, which stand for the owner's rights; on Windows its attributes.
  virtual SysResult<> carryMode(FileHandle from, FileHandle to) = 0;
  // Renames `from` to `to` only where `to` names nothing; fails with exists,
  // touching nothing, where it names something.
  virtual SysResult<> renameToFree(FileHandle edit, const std::string& from,
                                   const std::string& to) = 0;
  // Renames `from` over `to`, replacing what `to` held at once, never leaving
  // `to` without a file. refused where `to` cannot be renamed over (a file
  // mounted on it, another file system; held by others, on Windows).
  virtual SysResult<> rename(FileHandle edit, const std::string& from, const std::string& to) = 0;
  // Gives the file of `existing` a second name `newName` (a hard link; a symbolic
  // link is linked as itself). Fails with exists when `newName` is taken, and with
  // unsupported where the file system has no links or refuses this one as such.
  virtual SysResult<> link(FileHandle edit, const std::string& existing,
                           const std::string& newName) = 0;
  // Exchanges the files of two names at once. unsupported where the system or
  // its file system has no such rename.
  virtual SysResult<> exchange(FileHandle edit, const std::string& first,
                               const std::string& second) = 0;
  // Removes the name `name` (a file, or a symbolic link as itself).
  virtual SysResult<> remove(FileHandle edit, const std::string& name) = 0;
  // The names that the edit file's folder holds.
  virtual SysResult<std::vector<std::string>> listFolder(FileHandle edit) = 0;
  // Makes the renames in the edit file's folder durable, as far as the system
  // can; a rename is done by then, so this cannot fail.
  virtual void flushFolder(FileHandle edit) = 0;
  // A second handle of `file`, open for writing, that holds an exclusive lock
  // on it until it is closed, so that a run that opens the file once it has the
  // edit file's name waits for this one; where runs take turns by another lock,
  // a handle that holds nothing.
  virtual SysResult<FileHandle> lockNewFile(FileHandle file) = 0;

  // Standard input, opened for reading like a data file; a file of its own, so
  // that closing it leaves standard input open.
  virtual SysResult<FileHandle> openStandardInput() = 0;

  // Closes a file (and releases an edit file's lock); the outcome is of no interest
  // to the program.
  virtual void close(FileHandle file) = 0;

  // ---- Reading in place: a regular file is read where it lies, mapped a
  // window at a time, which no read copies. A file that cannot be mapped is read.

  // The size of `file`, open for reading, when mapWindow can map it (a regular
  // file); nothing when it must be read (a pipe, a terminal, a device).
  virtual std::optional<std::uint64_t> mappableSize(FileHandle file) = 0;

  // Maps bytes [offset, offset + size) of `file`, open for reading, into memory:
  // `size` is at least 1 and the bytes lie within the size mappableSize gave.
  // Only those bytes may be read, until unmapWindow. Where another program cuts
  // the file short meanwhile, the bytes past its new end read as 0, and the run
  // goes on.
  virtual SysResult<MappedWindow> mapWindow(FileHandle file, std::uint64_t offset,
                                            std::size_t size) = 0;

  // Releases a window that mapWindow gave.
  virtual void unmapWindow(const MappedWindow& window) = 0;

  // ---- end of reading in place

  // Holds back the signals by which a run is ended from outside, where the system
  // has them, until releaseEndingSignals: from the write-back's start until its
  // report is out, so that a run they end has either left the edit file as it was
  // or said what became of it.
  virtual void holdEndingSignals() = 0;
  // Sends out what the console holds, then lets the signals held back take effect.
  virtual void releaseEndingSignals() = 0;

  // The system's conversion between UTF-8 and the DOS code page numbered `number`,
  // or none where the system has no table for that code page.
  virtual std::unique_ptr<CodePageConversion> openCodePage(int number) = 0;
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
