/*
 * Puts the program's system services on Windows calls. Open files are known to callers by numbers
 * from nextHandle_, which lead to an entry in editFiles_ or in files_; handleOf turns a number
 * back into the Windows handle, and close drops the entry. Reads of an edit file also gather its
 * bytes in the entry, for a later write-back to restore from. Names and arguments pass between
 * UTF-16 and a code page at this border, and failures leave as a SystemError built by systemError.
 */
#include "os/windows/system.h"

#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "os/platform.h"
#include "os/windows/mapped_windows.h"
#include "os/windows/text.h"

// The table is moved into calls_ before anything uses it, and the device exists before makeConsole
// gets it: members are built in the order the class declares them, so that order matters.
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
  // GetConsoleMode succeeds only for a console handle, so a redirection to a file or a pipe gives
  // false.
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
  // Taken before the open is tried: a failed open just leaves a gap in the numbers.
  const FileHandle handle = nextHandle_++;
  if (access == Access::edit) {
    WindowsEditFile file;
    if (const DWORD error = openWindowsEditFile(calls_, wide, file))
      return {-1, systemError(static_cast<int>(error))};
    editFiles_[handle] = std::move(file);
    openedNames_[handle] = name;
    return {handle, {}};
  }
  const HANDLE file = calls_.createFile(wide.c_str(), GENERIC_READ, kShareAll, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {-1, systemError(static_cast<int>(GetLastError()))};
  // Built in place, as an OwnedHandle can't be copied. It keeps a reference to calls_.closeHandle,
  // so calls_ has to outlive files_; being declared earlier, it is destroyed later.
  files_.try_emplace(handle, calls_.closeHandle, file);
  openedNames_[handle] = name;
  return {handle, {}};
}

std::string WindowsSystem::openedName(FileHandle file) {
  // Only `open` records a name here, so a handle from openFolderFor or openStandardInput gives an
  // empty string.
  const auto opened = openedNames_.find(file);
  return opened == openedNames_.end() ? std::string() : opened->second;
}

// Makes an edit entry with a folder and a name but opens no file, so the name need not exist yet.
SysResult<FileHandle> WindowsSystem::openFolderFor(const std::string& name) {
  const std::wstring wide = widen(name, programCodePage());
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        GetFullPathNameW(wide.c_str(), static_cast<DWORD>(path.size()), path.data(), nullptr);
    if (length == 0) return {-1, systemError(static_cast<int>(GetLastError()))};
    // GetFullPathNameW returns the length without the final null when the path fits, else the size
    // needed with it. A path of 300 characters first gives 301 against a buffer of 260, which is
    // enlarged; the second call gives 300, less than 301, and the string is cut to that.
    const bool fits = length < path.size();
    path.resize(length);
    if (fits) break;
  }
  const std::size_t slash = path.find_last_of(L"\\/");
  WindowsEditFile folder;
  folder.folder = path.substr(0, slash + 1);
  folder.name = path.substr(slash + 1);
  const FileHandle handle = nextHandle_++;
  editFiles_[handle] = std::move(folder);
  return {handle, {}};
}

// An unknown number gives INVALID_HANDLE_VALUE, not an exception. Edit files are looked up first,
// as in `close`.
HANDLE WindowsSystem::handleOf(FileHandle file) const {
  if (const auto edit = editFiles_.find(file); edit != editFiles_.end()) return edit->second.file;
  const auto open = files_.find(file);
  return open != files_.end() ? open->second.get() : INVALID_HANDLE_VALUE;
}

// Takes over `handle`: from here on, erasing its entry closes it.
FileHandle WindowsSystem::keep(HANDLE handle) {
  files_.try_emplace(nextHandle_, calls_.closeHandle, handle);
  return nextHandle_++;
}

SysResult<std::size_t> WindowsSystem::read(FileHandle file, std::span<std::uint8_t> buffer) {
  DWORD count = 0;
  if (!calls_.readFile(handleOf(file), buffer.data(), static_cast<DWORD>(buffer.size()), &count,
                       nullptr)) {
    // A pipe's end, as Windows reports it: the data file may be a pipe.
    const DWORD error = GetLastError();
    // At a broken pipe `count` is still 0, so the caller sees 0 bytes without an error, just as at
    // the end of a file.
    if (error != ERROR_BROKEN_PIPE) return {0, systemError(static_cast<int>(error))};
  }
  // What was read of the edit file is what an in-place write puts back.
  if (const auto edit = editFiles_.find(file); edit != editFiles_.end())
    edit->second.loaded.append(reinterpret_cast<const char*>(buffer.data()), count);
  return {count, {}};
}

std::optional<std::uint64_t> WindowsSystem::mappableSize(FileHandle file) {
  std::uint64_t size = 0;
  // A pipe or a folder has no size to map, which the caller learns from the empty result.
  if (!isMappableFile(calls_, handleOf(file), size)) return std::nullopt;
  return size;
}

SysResult<MappedWindow> WindowsSystem::mapWindow(FileHandle file, std::uint64_t offset,
                                                 std::size_t size) {
  MappedWindow window;
  if (const DWORD error = mapFileWindow(calls_, handleOf(file), offset, size, window))
    return {{}, systemError(static_cast<int>(error))};
  return {window, {}};
}

void WindowsSystem::unmapWindow(const MappedWindow& window) {
  unmapFileWindow(calls_, window);
}

SysResult<FileHandle> WindowsSystem::openStandardInput() {
  HANDLE copy = INVALID_HANDLE_VALUE;
  // A duplicate is kept, so that closing this file leaves the process's own standard input open.
  if (!DuplicateHandle(GetCurrentProcess(), GetStdHandle(STD_INPUT_HANDLE), GetCurrentProcess(),
                       &copy, 0, FALSE, DUPLICATE_SAME_ACCESS))
    return {-1, systemError(static_cast<int>(GetLastError()))};
  return {keep(copy), {}};
}

// An edit file is closed explicitly before its entry goes; for the others, erasing the entry
// closes the handle through OwnedHandle. A number that is in neither map does nothing.
void WindowsSystem::close(FileHandle file) {
  openedNames_.erase(file);
  if (const auto edit = editFiles_.find(file); edit != editFiles_.end()) {
    closeWindowsEditFile(calls_, edit->second);
    editFiles_.erase(edit);
  } else {
    files_.erase(file);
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

namespace {

// The arguments after the program's name, from the command line's UTF-16, in
// `codePage`.
std::vector<std::string> argumentsIn(unsigned codePage) {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> args;
  // Starts at 1 to skip the program's name. If the command line could not be split, `wide` is null
  // and the list stays empty; LocalFree accepts null. Otherwise the one call frees the array with
  // its strings.
  for (int i = 1; wide != nullptr && i < count; ++i)
    args.push_back(narrow(wide[i], codePage));
  LocalFree(wide);
  return args;
}

}  // namespace

std::vector<std::string> commandLineArguments(int, char**) {
  // The C library gives the arguments in the ANSI code page; names are opened in the
  // program's code page, that of typed names.
  return argumentsIn(programCodePage());
}

// The same arguments in the same order as commandLineArguments gives, but in UTF-8, which can hold
// characters that the program's code page lacks.
std::vector<std::string> commandLineText(int, char**) {
  return argumentsIn(CP_UTF8);
}

std::optional<std::string> environmentVariable(const std::string& name) {
  const std::wstring wideName = widen(name, programCodePage());
  // Asked without a buffer, the call returns the size with the final null, so 0 means that the
  // variable is not set. One set to nothing gives 1 and ends as an empty string, not as nullopt.
  const DWORD size = GetEnvironmentVariableW(wideName.c_str(), nullptr, 0);
  if (size == 0) return std::nullopt;
  std::wstring value(size, L'\0');
  const DWORD length = GetEnvironmentVariableW(wideName.c_str(), value.data(), size);
  // The second call returns the length without the null: for "abc" the sizes are 4, then 3.
  value.resize(length);
  return narrow(value, programCodePage());
}

namespace {

// Windows' text for the error `error`.
std::string errorText(int error) {
  char* text = nullptr;
  // With ALLOCATE_BUFFER the system allocates the text and stores its address in `text`, hence the
  // cast of a pointer to a pointer. IGNORE_INSERTS leaves placeholders such as %1 alone, as no
  // arguments are passed for them. On failure `text` stays null and the number serves as the
  // message.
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
  // A missing file and a missing folder on the way to it count alike as notFound.
  // kFileReplacedError keeps a kind of its own, so that callers can tell it without knowing the
  // number.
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
  // A variable set to nothing counts as not set, while any other text counts, even "0".
  return value != nullptr && *value != '\0';
}

SystemError nameTakenError() {
  // systemError would give this number the kind `other`, so the kind is set here.
  return systemError(ERROR_ALREADY_EXISTS).as(SystemError::Kind::exists);
}

SystemError noRoomError() {
  return systemError(ERROR_DISK_FULL);
}
