#include "os/windows/system.h"

#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "os/platform.h"
#include "os/windows/backup_copy.h"
#include "os/windows/file_replacement.h"
#include "os/windows/text.h"

WindowsSystem::WindowsSystem(WinCalls calls, const ConsoleMaker& makeConsole, HANDLE input,
                             HANDLE output)
    : calls_(std::move(calls)),
      consoleDevice_(input, output),
      console_(makeConsole(consoleDevice_)) {}

WindowsSystem::~WindowsSystem() = default;

void WindowsSystem::putConsole(std::uint8_t byte) {
  console_->put(byte);
}

void WindowsSystem::flushConsole() {
  console_->flush();
}

bool WindowsSystem::consoleIsTerminal() {
  return console_->isTerminal();
}

bool WindowsSystem::standardErrorIsTerminal() {
  DWORD mode;
  return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

bool WindowsSystem::consoleIsUtf8() {
  return GetConsoleOutputCP() == CP_UTF8;
}

std::optional<TypedLine> WindowsSystem::readLine(std::string_view previous, std::size_t maxChars) {
  return console_->readLine(previous, maxChars);
}

// Windows finds every name without regard to case, whatever the match.
SysResult<FileHandle> WindowsSystem::open(const std::string& name, Access access, NameMatch) {
  const std::wstring wide = widen(name, programCodePage());
  const FileHandle handle = nextHandle_++;
  if (access == Access::edit) {
    WindowsEditFile file;
    if (const DWORD error = openWindowsEditFile(calls_, wide, file))
      return {-1, systemError(static_cast<int>(error))};
    editFiles_[handle] = std::move(file);
    return {handle, {}};
  }
  const HANDLE file = calls_.createFile(wide.c_str(), GENERIC_READ, kShareAll, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {-1, systemError(static_cast<int>(GetLastError()))};
  readFiles_.try_emplace(handle, calls_.closeHandle, file);
  return {handle, {}};
}

HANDLE WindowsSystem::handleOf(FileHandle file) const {
  if (const auto edit = editFiles_.find(file); edit != editFiles_.end()) return edit->second.handle;
  const auto read = readFiles_.find(file);
  return read != readFiles_.end() ? read->second.get() : INVALID_HANDLE_VALUE;
}

SysResult<std::size_t> WindowsSystem::read(FileHandle file, std::span<std::uint8_t> buffer) {
  DWORD count = 0;
  if (!calls_.readFile(handleOf(file), buffer.data(), static_cast<DWORD>(buffer.size()), &count,
                       nullptr)) {
    // A pipe's end, as Windows reports it: the data file may be a pipe.
    const DWORD error = GetLastError();
    if (error != ERROR_BROKEN_PIPE) return {0, systemError(static_cast<int>(error))};
  }
  // What was read of the edit file is what an in-place write puts back.
  if (const auto edit = editFiles_.find(file); edit != editFiles_.end())
    edit->second.loaded.append(reinterpret_cast<const char*>(buffer.data()), count);
  return {count, {}};
}

SysResult<> WindowsSystem::replaceContents(FileHandle file, std::span<const std::uint8_t> bytes) {
  const auto edit = editFiles_.find(file);
  if (edit == editFiles_.end()) return {{}, systemError(ERROR_INVALID_HANDLE)};
  if (const DWORD error = replaceWindowsFileContents(calls_, edit->second, bytes))
    return {{}, systemError(static_cast<int>(error))};
  return {};
}

SysResult<> WindowsSystem::keepCopy(FileHandle file, const std::string& suffix) {
  const auto edit = editFiles_.find(file);
  if (edit == editFiles_.end()) return {{}, systemError(ERROR_INVALID_HANDLE)};
  if (const DWORD error =
          keepWindowsBackupCopy(calls_, edit->second, widen(suffix, programCodePage())))
    return {{}, systemError(static_cast<int>(error))};
  return {};
}

SysResult<FileHandle> WindowsSystem::openStandardInput() {
  HANDLE copy = INVALID_HANDLE_VALUE;
  if (!DuplicateHandle(GetCurrentProcess(), GetStdHandle(STD_INPUT_HANDLE), GetCurrentProcess(),
                       &copy, 0, FALSE, DUPLICATE_SAME_ACCESS))
    return {-1, systemError(static_cast<int>(GetLastError()))};
  const FileHandle handle = nextHandle_++;
  readFiles_.try_emplace(handle, calls_.closeHandle, copy);
  return {handle, {}};
}

void WindowsSystem::close(FileHandle file) {
  if (const auto edit = editFiles_.find(file); edit != editFiles_.end()) {
    closeWindowsEditFile(calls_, edit->second);
    editFiles_.erase(edit);
  } else {
    readFiles_.erase(file);
  }
}

std::unique_ptr<SystemServices> makeSystemServices(const ConsoleMaker& makeConsole) {
  // The C library's streams (the shell modes' output) as they are: no LF turned
  // into CR LF, as the console gets every byte as it is.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  return std::make_unique<WindowsSystem>(WinCalls::real(), makeConsole,
                                         GetStdHandle(STD_INPUT_HANDLE),
                                         GetStdHandle(STD_OUTPUT_HANDLE));
}

std::vector<std::string> commandLineArguments(int, char**) {
  // The C library gives the arguments in the ANSI code page; names are opened in the
  // program's code page, that of typed names.
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> args;
  for (int i = 1; wide != nullptr && i < count; ++i)
    args.push_back(narrow(wide[i], programCodePage()));
  LocalFree(wide);
  return args;
}

namespace {

// Windows' text for the error `error`.
std::string errorText(int error) {
  char* text = nullptr;
  const DWORD length = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, static_cast<DWORD>(error), 0, reinterpret_cast<char*>(&text), 0, nullptr);
  std::string message = length > 0 ? std::string(text, length) : "Error " + std::to_string(error);
  LocalFree(text);
  // Windows' texts end in a full stop and a line end; strerror's end in neither.
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                              message.back() == ' ' || message.back() == '.'))
    message.pop_back();
  return message;
}

}  // namespace

SystemError systemError(int number) {
  const SystemError::Kind kind = number == ERROR_FILE_NOT_FOUND || number == ERROR_PATH_NOT_FOUND
                                     ? SystemError::Kind::notFound
                                 : number == kFileReplacedError ? SystemError::Kind::fileReplaced
                                                                : SystemError::Kind::other;
  return {number, kind, errorText(number)};
}

SystemError notFoundError() {
  return systemError(ERROR_FILE_NOT_FOUND);
}

bool environmentSets(const char* name) {
  // A flag's value: its text does not matter, so the ANSI code page serves.
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}
