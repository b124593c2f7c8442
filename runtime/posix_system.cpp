#include "runtime/posix_system.h"

#include <errno.h>
#include <fcntl.h>

#include "runtime/file_replacement.h"
#include "runtime/name_lookup.h"
#include "runtime/write_all.h"

namespace {
constexpr std::size_t kOutputChunk = 4096;

}  // namespace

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
  if (byte == '\n' && last == '\r' && length <= maxChars + 1) line.pop_back();
  if (line.size() > maxChars) line.resize(maxChars);
  return line;
}

SysResult<FileHandle> PosixSystem::open(const std::string& name, Access access) {
  const std::string path = lookUpName(calls_, name);
  const int flags = (access == Access::read ? O_RDONLY : O_WRONLY) | O_CLOEXEC;
  errno = 0;
  const int fd = calls_.open(path.c_str(), flags, 0);
  if (fd < 0) return {-1, lastError()};
  if (access == Access::write) writePaths_[fd] = path;
  return {fd, 0};
}

SysResult<std::size_t> PosixSystem::read(FileHandle file, std::span<std::uint8_t> buffer) {
  for (;;) {
    errno = 0;
    const ssize_t n = calls_.read(file, buffer.data(), buffer.size());
    if (n >= 0) return {static_cast<std::size_t>(n), 0};
    if (errno != EINTR) return {0, lastError()};
  }
}

int PosixSystem::replaceContents(FileHandle file, std::span<const std::uint8_t> bytes) {
  const auto path = writePaths_.find(file);
  if (path == writePaths_.end()) return EBADF;
  errno = 0;
  return replaceFileContents(calls_, file, path->second, bytes);
}

void PosixSystem::close(FileHandle file) {
  writePaths_.erase(file);
  calls_.close(file);
}
