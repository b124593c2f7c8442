#include "os/posix/system.h"

#include <errno.h>
#include <fcntl.h>

#include <cstring>

#include "os/line_editor.h"
#include "os/platform.h"
#include "os/posix/backup_copy.h"
#include "os/posix/descriptor_writes.h"
#include "os/posix/file_replacement.h"
#include "os/posix/name_lookup.h"
#include "os/posix/terminal.h"

namespace {
constexpr std::size_t kOutputChunk = 4096;

// The line editor's echo, straight to the terminal.
class TerminalEcho : public EchoOutput {
 public:
  TerminalEcho(const OsCalls& calls, int fd) : calls_(calls), fd_(fd) {}
  // An echo that cannot be shown is not typed text lost.
  void echo(std::string_view bytes) override { writeAll(calls_, fd_, bytes); }

 private:
  const OsCalls& calls_;
  int fd_;
};

}  // namespace

PosixSystem::PosixSystem(OsCalls calls, int inputFd, int outputFd)
    : calls_(std::move(calls)),
      inputFd_(inputFd),
      outputFd_(outputFd),
      pipedLines_([this](std::span<char> buffer) { return readInput(buffer); }) {}

PosixSystem::~PosixSystem() {
  flushConsole();
}

void PosixSystem::putConsole(std::uint8_t byte) {
  pendingOutput_ += static_cast<char>(byte);
  if (byte == '\r' || byte == '\n') {
    consoleLine_.clear();
  } else {
    consoleLine_ += static_cast<char>(byte);
  }
  if (pendingOutput_.size() >= kOutputChunk) flushConsole();
}

void PosixSystem::flushConsole() {
  // A console that cannot be written loses the text, not the run.
  writeAll(calls_, outputFd_, pendingOutput_);
  pendingOutput_.clear();
}

bool PosixSystem::consoleIsTerminal() {
  return calls_.isatty(outputFd_) == 1;
}

std::optional<TypedLine> PosixSystem::readLine(std::string_view previous, std::size_t maxChars) {
  if (calls_.isatty(inputFd_) == 1) return readTerminalLine(previous, maxChars);
  flushConsole();
  return pipedLines_.next(maxChars, pendingOutput_);
}

std::optional<TypedLine> PosixSystem::readTerminalLine(std::string_view previous,
                                                       std::size_t maxChars) {
  // The editor's mode comes before the prompt: keys typed once it shows are the
  // editor's to echo, never the terminal's.
  TerminalKeys keys(calls_, inputFd_);
  flushConsole();
  TerminalEcho echo(calls_, outputFd_);
  LineEditor editor(previous, maxChars, keys.utf8(), echo);
  for (;;) {
    const TerminalKeys::Event event = keys.next();
    switch (event.kind) {
      case TerminalKeys::Event::Kind::continued:
        // The shell has used the screen while the program was stopped.
        echo.echo("\r" + consoleLine_ + editor.line());
        break;
      case TerminalKeys::Event::Kind::inputGone:
        return std::nullopt;
      case TerminalKeys::Event::Kind::key:
        switch (editor.press(event.key)) {
          case LineEditor::State::lineDone:
            return TypedLine{editor.line()};
          case LineEditor::State::inputEnded:
            return std::nullopt;
          case LineEditor::State::editing:
            break;
        }
        break;
    }
  }
}

std::size_t PosixSystem::readInput(std::span<char> buffer) {
  for (;;) {
    const ssize_t n = calls_.read(inputFd_, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    return n > 0 ? static_cast<std::size_t>(n) : 0;
  }
}

SysResult<FileHandle> PosixSystem::open(const std::string& name, Access access) {
  const std::string path = lookUpName(calls_, name);
  if (access == Access::edit) {
    EditFile file;
    if (const int error = openEditFile(calls_, path, file)) return {-1, systemError(error)};
    const FileHandle handle = file.fd;
    editFiles_[handle] = std::move(file);
    return {handle, {}};
  }
  errno = 0;
  const int fd = calls_.open(path.c_str(), O_RDONLY | O_CLOEXEC, 0);
  if (fd < 0) return {-1, systemError(lastError())};
  return {fd, {}};
}

SysResult<std::size_t> PosixSystem::read(FileHandle file, std::span<std::uint8_t> buffer) {
  for (;;) {
    errno = 0;
    const ssize_t n = calls_.read(file, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return {0, systemError(lastError())};
    // What was read of the edit file is what an in-place write puts back.
    if (const auto edit = editFiles_.find(file); edit != editFiles_.end())
      edit->second.loaded.append(reinterpret_cast<const char*>(buffer.data()),
                                 static_cast<std::size_t>(n));
    return {static_cast<std::size_t>(n), {}};
  }
}

SysResult<> PosixSystem::replaceContents(FileHandle file, std::span<const std::uint8_t> bytes) {
  const auto edit = editFiles_.find(file);
  if (edit == editFiles_.end()) return {{}, systemError(EBADF)};
  if (const int error = replaceFileContents(calls_, edit->second, bytes))
    return {{}, systemError(error)};
  return {};
}

SysResult<> PosixSystem::keepCopy(FileHandle file, const std::string& suffix) {
  const auto edit = editFiles_.find(file);
  if (edit == editFiles_.end()) return {{}, systemError(EBADF)};
  if (const int error = keepBackupCopy(calls_, edit->second, suffix))
    return {{}, systemError(error)};
  return {};
}

SysResult<FileHandle> PosixSystem::openStandardInput() {
  errno = 0;
  const int fd = calls_.fcntl(inputFd_, F_DUPFD_CLOEXEC, 0);
  if (fd < 0) return {-1, systemError(lastError())};
  return {fd, {}};
}

void PosixSystem::close(FileHandle file) {
  if (const auto edit = editFiles_.find(file); edit != editFiles_.end()) {
    closeEditFile(calls_, edit->second);
    editFiles_.erase(edit);
    return;
  }
  calls_.close(file);
}

std::unique_ptr<SystemServices> makeSystemServices() {
  return std::make_unique<PosixSystem>(OsCalls::real());
}

std::vector<std::string> commandLineArguments(int argc, char** argv) {
  return std::vector<std::string>(argv + 1, argv + argc);
}

SystemError systemError(int number) {
  const SystemError::Kind kind = number == ENOENT   ? SystemError::Kind::notFound
                                 : number == ESTALE ? SystemError::Kind::fileReplaced
                                                    : SystemError::Kind::other;
  return {number, kind, std::strerror(number)};
}

SystemError notFoundError() {
  return systemError(ENOENT);
}
