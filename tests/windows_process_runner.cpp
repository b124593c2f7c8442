// The helpers of process_runner.h on Windows: the program is customizer.exe beside
// the test program, started with CreateProcessW and files for its streams.
#include <windows.h>

#include <random>
#include <stdexcept>

#include "os/windows/text.h"
#include "tests/process_runner.h"
#include "tests/windows_process.h"

namespace {

// The program beside the running test program.
std::wstring programPath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    // A result equal to the buffer's size means the path was cut off, so the buffer doubles, from
    // 260 to 520 and so on, until the length is smaller than it.
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  return std::filesystem::path(path).parent_path() / L"customizer.exe";
}

// One argument as the C library's start-up code splits the command line again.
std::wstring quoted(const std::wstring& arg) {
  // The quotes are put round every argument, so one with spaces stays whole and an empty one still
  // counts as an argument.
  std::wstring result = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes are special only before a quote: there each is doubled and one more escapes the
    // quote, so one backslash and a quote become three and a quote. Before another character they
    // stay as they are.
    result.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    result += c;
  }
  // Backslashes at the end come before the closing quote, so they are doubled, or the last would
  // escape it.
  result.append(backslashes * 2, L'\\');
  return result + L"\"";
}

HANDLE inheritable(const std::filesystem::path& path, DWORD access, DWORD disposition) {
  // The TRUE lets the child inherit the handle; without it the stream would not reach the program.
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  const HANDLE handle = CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    &inherit, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot open a stream's file");
  return handle;
}

// Starts the program in `workDir` with `args` and these streams (standard input
// none when null), and closes the streams' handles; the process's handle.
HANDLE startProgram(const std::filesystem::path& workDir, const std::vector<std::string>& args,
                    HANDLE input, HANDLE output, HANDLE error) {
  const std::wstring program = programPath();
  // The command line begins with the program itself, as the child takes its first word as argv[0].
  // It is not const because CreateProcessW may write to the buffer.
  std::wstring commandLine = quoted(program);
  // The arguments are UTF-8, as a terminal of UTF-8 passes them elsewhere.
  for (const std::string& arg : args)
    commandLine += L" " + quoted(widen(arg, CP_UTF8));
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input;
  startup.hStdOutput = output;
  startup.hStdError = error;
  PROCESS_INFORMATION process = {};
  const bool started = CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                                      0, nullptr, workDir.c_str(), &startup, &process);
  // The child has its own inherited copies by now. Closing ours before the check for failure frees
  // them when the start throws as well.
  for (const HANDLE handle : {input, output, error}) {
    if (handle != nullptr) CloseHandle(handle);
  }
  if (!started) throw std::runtime_error("cannot start customizer.exe");
  // Only the process handle is handed on; the caller must close it.
  CloseHandle(process.hThread);
  return process.hProcess;
}

// Waits without a time limit and leaves the handle open for the caller to close.
int exitStatusOf(HANDLE process) {
  WaitForSingleObject(process, INFINITE);
  DWORD exitCode = 0;
  GetExitCodeProcess(process, &exitCode);
  return static_cast<int>(exitCode);
}

}  // namespace

TempDir::TempDir() {
  std::random_device seed;
  std::mt19937_64 random(seed() ^ GetTickCount64() ^ GetCurrentProcessId());
  for (;;) {
    path_ = std::filesystem::temp_directory_path() /
            ("customizer-test-" + std::to_string(random() % 1000000000));
    // False means that the name is already taken, so another is drawn; other failures throw.
    if (std::filesystem::create_directory(path_)) return;
  }
}

TempDir::~TempDir() {
  std::error_code ignored;
  // A read-only file, such as some tests make, could otherwise stop the removal. Errors are
  // ignored, as a destructor must not throw.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(path_, ignored))
    SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
  std::filesystem::remove_all(path_, ignored);
}

ProcessResult runCustomizer(const std::string& input, const std::filesystem::path& workDir,
                            const std::vector<std::string>& args, bool stdinClosed,
                            const std::string& outputPath) {
  TempDir streams;
  writeFile(streams / "in", input);
  const std::filesystem::path out =
      outputPath.empty() ? streams / "out" : std::filesystem::path(outputPath);
  const HANDLE process =
      startProgram(workDir, args,
                   stdinClosed ? nullptr : inheritable(streams / "in", GENERIC_READ, OPEN_EXISTING),
                   inheritable(out, GENERIC_WRITE, CREATE_ALWAYS),
                   inheritable(streams / "err", GENERIC_WRITE, CREATE_ALWAYS));
  const int status = exitStatusOf(process);
  CloseHandle(process);

  ProcessResult result;
  result.status = status;
  // With an `outputPath` the output stays in that file and `out` is empty. The streams are read
  // here because their folder goes when this function returns.
  if (outputPath.empty()) result.out = readFile(out);
  result.err = readFile(streams / "err");
  return result;
}

// `streams_` is declared before `process_`, so its folder exists when the files in it are opened.
RunningProgram::RunningProgram(const std::filesystem::path& workDir,
                               const std::vector<std::string>& args)
    : process_(startProgram(workDir, args, nullptr,
                            inheritable(streams_ / "out", GENERIC_WRITE, CREATE_ALWAYS),
                            inheritable(streams_ / "err", GENERIC_WRITE, CREATE_ALWAYS))) {}

// Waits for a program still running rather than killing it, so that it has ended before `streams_`
// removes its output files.
RunningProgram::~RunningProgram() {
  finish();
}

void RunningProgram::terminate() {
  // Does not wait for the end; finish() does, and gives 137 if this call ended the program.
  TerminateProcess(process_, 137);
}

int RunningProgram::finish() {
  // The status is given once: a later call returns -1, which also lets the destructor call
  // finish() again without touching a closed handle.
  if (process_ == nullptr) return -1;
  const int status = exitStatusOf(process_);
  CloseHandle(process_);
  process_ = nullptr;
  return status;
}
