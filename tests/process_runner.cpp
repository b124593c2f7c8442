/*
 * Starts the program under test in a child process and collects what it leaves behind. The
 * constructor of StartedRun writes the input to a file in a private directory, forks, and points
 * the child's standard streams at files there. finish() waits for the child and only then reads
 * those files, so it is to be called once for each run. runCustomizer() does both steps in one go.
 */
#include "tests/process_runner.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "customizer-test-XXXXXX");
  // mkdtemp() writes the final name over the X's, so it needs a string of its own to change.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // A test may have taken away the rights on the directory, and without them its entries could not
  // be removed. The error codes keep the destructor from throwing.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

ProcessResult runCustomizer(const std::string& input, const std::filesystem::path& workDir,
                            const std::vector<std::string>& args, bool stdinClosed,
                            const std::string& outputPath) {
  return StartedRun(input, workDir, {}, args, stdinClosed, outputPath).finish();
}

StartedRun::StartedRun(const std::string& input, const std::filesystem::path& workDir,
                       const std::function<void()>& inChild, const std::vector<std::string>& args,
                       bool stdinClosed, const std::string& outputPath)
    : out_(outputPath.empty() ? std::string(streams_ / "out") : outputPath) {
  writeFile(streams_ / "in", input);
  const std::string in = streams_ / "in", out = out_, err = streams_ / "err";
  std::vector<std::string> argv = {CUSTOMIZER_BINARY};
  argv.insert(argv.end(), args.begin(), args.end());
  // These pointers lead into `argv`, which must not change from here until execv().
  std::vector<char*> rawArgv;
  for (std::string& arg : argv)
    rawArgv.push_back(arg.data());
  rawArgv.push_back(nullptr);

  pid_ = fork();
  if (pid_ == 0) {
    const int inFd = ::open(in.c_str(), O_RDONLY);
    const int outFd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // The files are opened before chdir(), so a relative `outputPath` counts from the test's own
    // directory.
    if (inFd < 0 || outFd < 0 || errFd < 0 || chdir(workDir.c_str()) != 0) _exit(126);
    dup2(inFd, 0);
    if (stdinClosed) close(0);
    dup2(outFd, 1);
    dup2(errFd, 2);
    if (inChild) inChild();
    execv(rawArgv[0], rawArgv.data());
    // _exit() skips the exit handlers and stream buffers copied from the test process.
    _exit(127);
  }
}

ProcessResult StartedRun::finish() {
  int wstatus = 0;
  waitpid(pid_, &wstatus, 0);
  ProcessResult result;
  // A run ended by SIGKILL, signal 9, gives 137.
  result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  if (out_ == streams_ / "out") result.out = readFile(out_);
  result.err = readFile(streams_ / "err");
  return result;
}
