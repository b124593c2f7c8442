// Helpers for tests that run the program as a real process on a real file system.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/file_contents.h"

// A fresh directory, removed with everything in it at the end of its scope.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

struct ProcessResult {
  std::string out;
  std::string err;
  // The exit status, or 128 plus the signal that ended the process.
  int status = -1;
};

// Runs the program in `workDir` with `input` as its standard input (a file, not a
// terminal; with `stdinClosed` no standard input at all) and `args` after the
// program's name. With `outputPath` standard output goes to that file instead of
// into the result.
ProcessResult runCustomizer(const std::string& input, const std::filesystem::path& workDir,
                            const std::vector<std::string>& args = {}, bool stdinClosed = false,
                            const std::string& outputPath = "");

// A run of the program that goes on while the test acts; its result is waited for
// by finish(). On POSIX systems only.
class StartedRun {
 public:
  // As runCustomizer; `inChild` is called in the new process just before the
  // program starts, in `workDir` (to change the folder, the user or the limits).
  StartedRun(const std::string& input, const std::filesystem::path& workDir,
             const std::function<void()>& inChild = {}, const std::vector<std::string>& args = {},
             bool stdinClosed = false, const std::string& outputPath = "");
  StartedRun(const StartedRun&) = delete;
  StartedRun& operator=(const StartedRun&) = delete;

  int pid() const { return pid_; }
  ProcessResult finish();

 private:
  TempDir streams_;
  std::string out_;  // where standard output goes
  int pid_ = -1;
};
