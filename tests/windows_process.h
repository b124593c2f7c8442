// A run of customizer.exe that goes on while the test acts, on Windows.
#pragma once

#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/process_runner.h"

class RunningProgram {
 public:
  // Starts the program in `workDir` with `args`, without standard input; its
  // output goes to files of its own.
  RunningProgram(const std::filesystem::path& workDir, const std::vector<std::string>& args);
  ~RunningProgram();
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;

  // Ends it at once, as a kill does (TerminateProcess).
  void terminate();
  // Waits for its end; its exit status.
  int finish();

 private:
  TempDir streams_;
  HANDLE process_ = nullptr;
};
