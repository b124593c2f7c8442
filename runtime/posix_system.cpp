/*
 * Serves the console, the line input and the files through the calls in calls_. Console bytes
 * gather in pendingOutput_ and go out when a chunk is full, before a line is read and at
 * destruction, so a prompt shows before the input waits. Files opened for editing also have an
 * entry in editFiles_, which read, replaceContents and close look up by handle.
 */
#include "runtime/posix_system.h"

#include <errno.h>
#include <fcntl.h>

#include "runtime/file_replacement.h"
#include "runtime/name_lookup.h"
#include "runtime/write_all.h"

namespace {
constexpr std::size_t kOutputChunk = 4096;

}  // namespace

// terminal_ is built from calls_, not from the parameter, which has been moved from by then;
// calls_ must therefore be declared before terminal_.
PosixSystem::PosixSystem(OsCalls calls, int inputFd, int outputFd)
    : calls_(std::move(calls)),
      inputFd_(inputFd),
      outputFd_(outputFd),
      terminal_(calls_, inputFd, outputFd) {}

PosixSystem::~PosixSystem() {
  flushConsole();
}

void PosixSystem::putConsole(std::uint8_t byte) {
  pendingOutput_ += static_cast<char>(byte);
  if (pendingOutput_.size() >= kOutputChunk) flushConsole();
}

void PosixSystem::flushConsole() {
  // A console that cannot be written loses the text, not the run.
  writeAll(calls_, outputFd_, pendingOutput_);
  pendingOutput_.clear();
}

std::optional<std::string> PosixSystem::readLine(std::string_view previous, std::size_t maxChars) {
  flushConsole();
  if (calls_.isatty(inputFd_) == 1) return terminal_.readLine(previous, maxChars);
  std::optional<std::string> line = readPipedLine(maxChars);
  if (line) {
    pendingOutput_ += *line;
    pendingOutput_ += '\r';
  }
  return line;
}

int PosixSystem::nextInputByte() {
  while (inputPos_ == inputEnd_) {
    const ssize_t n = calls_.read(inputFd_, input_.data(), input_.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return -1;
    inputPos_ = 0;
    inputEnd_ = static_cast<std::size_t>(n);
  }
  // Without the cast a byte 0xFF could come out as -1, the mark of ended input.
  return static_cast<unsigned char>(input_[inputPos_++]);
}

std::optional<std::string> PosixSystem::readPipedLine(std::size_t maxChars) {
  std::string line;
  std::size_t length = 0;
  int last = -1;
  int byte;
  while ((byte = nextInputByte()) >= 0 && byte != '\n') {
    // One more than the limit is kept, in case it is the CR before the LF.
    if (length++ <= maxChars) line += static_cast<char>(byte);
    last = byte;
  }
  if (byte < 0 && length == 0) return std::nullopt;
  // With maxChars 3, abc CR LF has length 4: the CR was kept as the fourth character and is
  // dropped here, leaving abc. For abcd LF the next line cuts the text to abc.
  if (byte == '\n' && last == '\r' && length <= maxChars + 1) line.pop_back();
  if (line.size() > maxChars) line.resize(maxChars);
  return line;
}

SysResult<FileHandle> PosixSystem::open(const std::string& name, Access access) {
  const std::string path = lookUpName(calls_, name);
  if (access == Access::edit) {
    EditFile file;
    if (const int error = openEditFile(calls_, path, file)) return {-1, error};
    const FileHandle handle = file.fd;
    editFiles_[handle] = std::move(file);
    return {handle, 0};
  }
  // lastError takes 0 to mean that no number was set and returns EIO; the reset keeps an older
  // failure's number from being reported.
  errno = 0;
  const int fd = calls_.open(path.c_str(), O_RDONLY | O_CLOEXEC, 0);
  if (fd < 0) return {-1, lastError()};
  return {fd, 0};
}

SysResult<std::size_t> PosixSystem::read(FileHandle file, std::span<std::uint8_t> buffer) {
  for (;;) {
    errno = 0;
    const ssize_t n = calls_.read(file, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return {0, lastError()};
    // What was read of the edit file is what an in-place write puts back.
    if (const auto edit = editFiles_.find(file); edit != editFiles_.end())
      edit->second.loaded.append(reinterpret_cast<const char*>(buffer.data()),
                                 static_cast<std::size_t>(n));
    return {static_cast<std::size_t>(n), 0};
  }
}

int PosixSystem::replaceContents(FileHandle file, std::span<const std::uint8_t> bytes) {
  const auto edit = editFiles_.find(file);
  if (edit == editFiles_.end()) return EBADF;
  return replaceFileContents(calls_, edit->second, bytes);
}

void PosixSystem::close(FileHandle file) {
  if (const auto edit = editFiles_.find(file); edit != editFiles_.end()) {
    closeEditFile(calls_, edit->second);
    // The system may give this descriptor number to the next file opened; a leftover entry would
    // make that one count as an edit file.
    editFiles_.erase(edit);
    return;
  }
  calls_.close(file);
}
