/*
 * Console calls go to the LineConsole, and file calls go through the call table with a
 * descriptor's number as the handle. Opening an edit file or a folder stores an EditFile record in
 * editFiles_ under that number; read and close look the number up there, so that an edit file's
 * bytes are also collected in its record and its closing is left to closeEditFile. A plain file
 * has no such record, only its name in openedNames_. Failures come back as a result with the
 * system's error, not as exceptions.
 */
#include "os/posix/system.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include "os/platform.h"
#include "os/posix/locale_check.h"
#include "os/posix/mapped_windows.h"
#include "os/posix/name_lookup.h"

// The device gets the member calls_, since the parameter has been moved from by then, and it is
// complete before makeConsole receives it.
PosixSystem::PosixSystem(OsCalls calls, const ConsoleMaker& makeConsole, int inputFd, int outputFd)
    : calls_(std::move(calls)),
      inputFd_(inputFd),
      consoleDevice_(calls_, inputFd, outputFd),
      console_(makeConsole(consoleDevice_)) {}

PosixSystem::~PosixSystem() = default;

void PosixSystem::putConsole(std::uint8_t byte) {
  console_->put(byte);
}

void PosixSystem::flushConsole() {
  console_->flush();
}

bool PosixSystem::consoleIsTerminal() {
  return console_->isTerminal();
}

bool PosixSystem::standardErrorIsTerminal() {
  return calls_.isatty(STDERR_FILENO) == 1;
}

bool PosixSystem::consoleIsUtf8() {
  return localeUsesUtf8();
}

std::optional<TypedLine> PosixSystem::readLine(std::string_view previous, std::size_t maxChars) {
  return console_->readLine(previous, maxChars);
}

namespace {

// The edit file's refusal of a FIFO, a device or a socket: EINVAL, whose own text
// ("Invalid argument") would not say what is wrong.
constexpr const char* kNotARegularFile = "not a regular file";

SystemError notARegularFile() {
  return {EINVAL, SystemError::Kind::other, kNotARegularFile};
}

}  // namespace

SysResult<FileHandle> PosixSystem::open(const std::string& name, Access access, NameMatch match) {
  if (access == Access::edit) {
    // The edit files this run holds, whose locks it would wait for in vain.
    std::vector<FileIdentity> held;
    for (const auto& [handle, open] : editFiles_)
      if (open.fd >= 0) held.push_back(open.identity);
    EditFile file;
    // An exact name is its own path, so that branch only has to fill in the error, and both share
    // the check below.
    SysResult<std::string> path{name, {}};
    if (match != NameMatch::exact)
      path = openTypedEditFile(calls_, name, file, held);
    else if (const int opened = openEditFile(calls_, name, file, held))
      path.error = systemError(opened);
    if (!path.ok()) return {-1, path.error.number() == EINVAL ? notARegularFile() : path.error};
    const FileHandle handle = file.fd;
    editFiles_[handle] = std::move(file);
    openedNames_[handle] = path.value;
    return {handle, {}};
  }
  const SysResult<std::string> found =
      match == NameMatch::exact ? SysResult<std::string>{name, {}} : lookUpName(calls_, name);
  if (!found.ok()) return {-1, found.error};
  const std::string& path = found.value;
  // Cleared so that a failure that sets no errno is reported as EIO, not as an older call's error.
  errno = 0;
  const int fd = calls_.open(path.c_str(), O_RDONLY | O_CLOEXEC, 0);
  if (fd < 0) return {-1, systemError(lastError())};
  openedNames_[fd] = path;
  return {fd, {}};
}

std::string PosixSystem::openedName(FileHandle file) {
  const auto opened = openedNames_.find(file);
  return opened == openedNames_.end() ? std::string() : opened->second;
}

SysResult<FileHandle> PosixSystem::openFolderFor(const std::string& name) {
  EditFile folder;
  if (const int error = openFolderOf(calls_, name, folder)) return {-1, systemError(error)};
  // With no file opened, the folder's descriptor serves as the key, by which close later finds the
  // record.
  const FileHandle handle = folder.folder;
  editFiles_[handle] = std::move(folder);
  return {handle, {}};
}

SysResult<std::size_t> PosixSystem::read(FileHandle file, std::span<std::uint8_t> buffer) {
  for (;;) {
    errno = 0;
    const ssize_t n = calls_.read(file, buffer.data(), buffer.size());
    // A signal that came before any byte was read is no error: the read is made again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return {0, systemError(lastError())};
    // What was read of the edit file is what an in-place write puts back.
    if (const auto edit = editFiles_.find(file); edit != editFiles_.end())
      edit->second.loaded.append(reinterpret_cast<const char*>(buffer.data()),
                                 static_cast<std::size_t>(n));
    return {static_cast<std::size_t>(n), {}};
  }
}

SysResult<FileHandle> PosixSystem::openStandardInput() {
  errno = 0;
  // Gives the lowest free number, say 3 when 0 to 2 are in use; the copy shares its read position
  // with inputFd_.
  const int fd = calls_.fcntl(inputFd_, F_DUPFD_CLOEXEC, 0);
  if (fd < 0) return {-1, systemError(lastError())};
  return {fd, {}};
}

void PosixSystem::close(FileHandle file) {
  // Forgotten before the descriptor is closed, as the system may give the same number to the next
  // open.
  openedNames_.erase(file);
  if (const auto edit = editFiles_.find(file); edit != editFiles_.end()) {
    closeEditFile(calls_, edit->second);
    editFiles_.erase(edit);
    return;
  }
  calls_.close(file);
}

std::optional<std::uint64_t> PosixSystem::mappableSize(FileHandle file) {
  struct stat info {};
  // An empty regular file gives 0, not nothing; a failed fstat gives nothing, as a pipe does.
  if (calls_.fstat(file, &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  return static_cast<std::uint64_t>(info.st_size);
}

SysResult<MappedWindow> PosixSystem::mapWindow(FileHandle file, std::uint64_t offset,
                                               std::size_t size) {
  const CallResult<MappedWindow> mapped = mapFileWindow(calls_, file, offset, size);
  if (!mapped.ok()) return {{}, systemError(mapped.error)};
  return {mapped.value, {}};
}

void PosixSystem::unmapWindow(const MappedWindow& window) {
  unmapFileWindow(calls_, window);
}

void PosixSystem::holdEndingSignals() {
  endingSignalsHeld_.emplace();
}

void PosixSystem::releaseEndingSignals() {
  // This comes first because a signal held back may end the process inside the reset, and the
  // console's bytes would be lost.
  console_->flush();
  endingSignalsHeld_.reset();
}

std::unique_ptr<SystemServices> makeSystemServices(const ConsoleMaker& makeConsole) {
  return std::make_unique<PosixSystem>(OsCalls::real(), makeConsole);
}
