// Whole runs of the program as processes on the real file system, side by side
// in one run with a reference on the same files: a small run against a C program
// making the same system calls, the reading of big data files against wc -l.
// Each case is measured in interleaved pairs (the order swapped every pair); the
// times are medians and the ratio is the median of the pairs' ratios. The peak
// resident memory of each is taken in one more run, as the child's VmHWM when it
// exits (stopped there through ptrace): a forked child's ru_maxrss counts the
// pages of the process that forked it, too.
//
// Usage: customizer_process_benchmark PROGRAM SMALL_RUN_REFERENCE [FOLDER]
// The files are made in a new folder inside FOLDER (TMPDIR, or /tmp) and removed
// after each case; a case that would not fit on the disk is left out.
#include <fcntl.h>
#include <sys/ptrace.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/data_files.h"
#include "tests/edit_file_fixture.h"

namespace fs = std::filesystem;

namespace {

struct Measured {
  double milliseconds;
  int status;
};

// Starts `argv` in `folder` with `input` as its standard input and its output
// thrown away; traced, it stops at its exec.
pid_t start(const std::vector<std::string>& argv, const fs::path& folder, const fs::path& input,
            bool traced) {
  std::vector<char*> args;
  for (const std::string& arg : argv)
    args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  const pid_t child = fork();
  if (child != 0) return child;
  const int in = open(input.c_str(), O_RDONLY);
  const int out = open("/dev/null", O_WRONLY);
  if (in < 0 || out < 0 || chdir(folder.c_str()) != 0) _exit(126);
  dup2(in, 0);
  dup2(out, 1);
  dup2(out, 2);
  if (traced && ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(126);
  execvp(args[0], args.data());
  _exit(127);
}

int exitStatus(int status) {
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

Measured timedRun(const std::vector<std::string>& argv, const fs::path& folder,
                  const fs::path& input) {
  const auto begin = std::chrono::steady_clock::now();
  int status = 0;
  waitpid(start(argv, folder, input, false), &status, 0);
  const std::chrono::duration<double, std::milli> elapsed =
      std::chrono::steady_clock::now() - begin;
  return {elapsed.count(), exitStatus(status)};
}

// The most memory the program held resident, in kilobytes: its VmHWM as it exits.
long peakResidentKilobytes(const std::vector<std::string>& argv, const fs::path& folder,
                           const fs::path& input) {
  const pid_t child = start(argv, folder, input, true);
  int status = 0;
  waitpid(child, &status, 0);  // stopped at the exec
  ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACEEXIT);
  ptrace(PTRACE_CONT, child, nullptr, nullptr);
  long peak = -1;
  while (waitpid(child, &status, 0) == child && WIFSTOPPED(status)) {
    if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) {
      std::ifstream proc("/proc/" + std::to_string(child) + "/status");
      for (std::string line; std::getline(proc, line);) {
        if (line.starts_with("VmHWM:")) peak = std::stol(line.substr(6));
      }
    }
    const int signal = WSTOPSIG(status) == SIGTRAP ? 0 : WSTOPSIG(status);
    ptrace(PTRACE_CONT, child, nullptr, signal);
  }
  return peak;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

std::uint64_t freeBytes(const fs::path& folder) {
  struct statvfs info {};
  if (statvfs(folder.c_str(), &info) != 0) return 0;
  return static_cast<std::uint64_t>(info.f_bavail) * info.f_frsize;
}

void writeFile(const fs::path& path, const DataFileCase& c) {
  std::ofstream file(path, std::ios::binary);
  c.write([&](std::string_view piece) { file.write(piece.data(), std::ssize(piece)); });
}

void writeEditFile(const fs::path& path) {
  const Bytes edit = makeEditFile();
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(edit.data()), std::ssize(edit));
}

struct Series {
  std::vector<double> milliseconds;
  int status = 0;

  void add(const Measured& m) {
    milliseconds.push_back(m.milliseconds);
    status = m.status;
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s PROGRAM SMALL_RUN_REFERENCE [FOLDER]\n", argv[0]);
    return 2;
  }
  const std::string program = fs::absolute(argv[1]);
  const std::string smallRunReference = fs::absolute(argv[2]);
  const char* tmp = std::getenv("TMPDIR");
  const fs::path base = argc > 3 ? argv[3] : tmp ? tmp : "/tmp";
  std::string pattern = (base / "customizer-bench-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    std::perror("mkdtemp");
    return 1;
  }
  const fs::path folder = pattern;
  std::ofstream(folder / "answers") << "ed\nset\n";
  std::printf("Whole runs as processes, files in %s\n", folder.c_str());
  std::printf("%-34s %11s %9s %7s | %-10s %11s %9s | %7s\n", "case", "program ms", "peak RSS",
              "status", "reference", "median ms", "peak RSS", "ratio");
  for (const DataFileCase& c : dataFileCases()) {
    constexpr std::uint64_t kRoom = 200'000'000;
    if (freeBytes(folder) < c.bytes + kRoom) {
      std::printf("%-34s left out: too little free disk space\n", c.name.c_str());
      continue;
    }
    writeEditFile(folder / "ED.ARY");
    writeFile(folder / "SET.DAT", c);
    const bool againstLineCount = c.reference == Reference::lineCount;
    const std::vector<std::string> reference = againstLineCount
                                                   ? std::vector<std::string>{"wc", "-l", "SET.DAT"}
                                                   : std::vector<std::string>{smallRunReference};
    const fs::path answers = folder / "answers";
    std::vector<std::string> programRun = {program};
    programRun.insert(programRun.end(), c.arguments.begin(), c.arguments.end());
    const auto runProgram = [&] { return timedRun(programRun, folder, answers); };
    const auto runReference = [&] { return timedRun(reference, folder, answers); };
    // Once each first, which also brings the files into the page cache.
    const long programPeak = peakResidentKilobytes(programRun, folder, answers);
    const long referencePeak = peakResidentKilobytes(reference, folder, answers);
    Series ours, theirs;
    std::vector<double> ratios;
    for (int pair = 0; pair < c.pairs; ++pair) {
      Measured a, b;
      if (pair % 2 == 0) {
        a = runProgram();
        b = runReference();
      } else {
        b = runReference();
        a = runProgram();
      }
      ours.add(a);
      theirs.add(b);
      ratios.push_back(a.milliseconds / b.milliseconds);
    }
    std::printf("%-34s %11.2f %5.2f MiB %7d | %-10s %11.2f %5.2f MiB | %7.2f\n", c.name.c_str(),
                median(ours.milliseconds), static_cast<double>(programPeak) / 1024, ours.status,
                againstLineCount ? "wc -l" : "C program", median(theirs.milliseconds),
                static_cast<double>(referencePeak) / 1024, median(ratios));
    std::fflush(stdout);
    fs::remove(folder / "SET.DAT");
  }
  fs::remove_all(folder);
  return 0;
}
