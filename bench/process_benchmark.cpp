// Whole runs of the program as processes on the real file system, side by side
// in one run with references on the same files: a small run against a C program
// making the same system calls, the reading of big data files against wc -l and
// against a plain read of the file. The program is run once for each scan this
// machine has, that scan forced in place of the fastest. Each case is measured
// in interleaved rounds (the order turned every round); the times are medians and
// each ratio is the median of the rounds' ratios. The peak resident memory of
// each is taken in one more run, as the child's VmHWM when it exits (stopped
// there through ptrace): a forked child's ru_maxrss counts the pages of the
// process that forked it, too.
//
// Usage: customizer_process_benchmark PROGRAM_PREFIX SMALL_RUN_REFERENCE PLAIN_READ [FOLDER]
// The program of scan NAME is PROGRAM_PREFIX followed by NAME. The files are made
// in a new folder inside FOLDER (TMPDIR, or /tmp) and removed after each case; a
// case that would not fit on the disk is left out.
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
#include "datafile/line_scan.h"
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

// A program measured, and what it is called in the table.
struct Contender {
  std::string label;
  std::vector<std::string> argv;
  long peakKilobytes = 0;
  Series times;
};

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s PROGRAM_PREFIX SMALL_RUN_REFERENCE PLAIN_READ [FOLDER]\n",
                 argv[0]);
    return 2;
  }
  const std::string programPrefix = fs::absolute(argv[1]);
  const std::string smallRunReference = fs::absolute(argv[2]);
  const std::string plainRead = fs::absolute(argv[3]);
  const char* tmp = std::getenv("TMPDIR");
  const fs::path base = argc > 4 ? argv[4] : tmp ? tmp : "/tmp";
  std::string pattern = (base / "customizer-bench-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    std::perror("mkdtemp");
    return 1;
  }
  const fs::path folder = pattern;
  const fs::path answers = folder / "answers";
  std::ofstream(answers) << "ed\nset\n";
  std::printf("Whole runs as processes, files in %s\n", folder.c_str());
  std::printf("%-32s %-9s %10s %9s %6s | %-9s %10s %9s %7s\n", "case", "run", "median ms",
              "peak RSS", "status", "reference", "median ms", "peak RSS", "ratio");
  for (const DataFileCase& c : dataFileCases()) {
    constexpr std::uint64_t kRoom = 200'000'000;
    if (freeBytes(folder) < c.bytes + kRoom) {
      std::printf("%-32s left out: too little free disk space\n", c.name.c_str());
      continue;
    }
    writeEditFile(folder / "ED.ARY");
    writeFile(folder / "SET.DAT", c);
    std::vector<Contender> references;
    if (c.reference == Reference::lineCount) {
      references.push_back({"wc -l", {"wc", "-l", "SET.DAT"}, 0, {}});
      references.push_back({"read", {plainRead, "SET.DAT"}, 0, {}});
    } else {
      references.push_back({"C program", {smallRunReference}, 0, {}});
    }
    std::vector<Contender> programs;
    for (const LineScan& scan : lineScansOfThisMachine()) {
      Contender program{scan.name, {programPrefix + scan.name}, 0, {}};
      program.argv.insert(program.argv.end(), c.arguments.begin(), c.arguments.end());
      programs.push_back(std::move(program));
    }
    std::vector<Contender*> everyone;
    for (Contender& reference : references)
      everyone.push_back(&reference);
    for (Contender& program : programs)
      everyone.push_back(&program);
    // Once each first, which also brings the files into the page cache.
    for (Contender* one : everyone)
      one->peakKilobytes = peakResidentKilobytes(one->argv, folder, answers);
    // ratios[program][reference], one for each round.
    std::vector<std::vector<std::vector<double>>> ratios(
        programs.size(), std::vector<std::vector<double>>(references.size()));
    for (int round = 0; round < c.pairs; ++round) {
      std::vector<double> times(everyone.size());
      for (std::size_t i = 0; i < everyone.size(); ++i) {
        const std::size_t turn = (i + static_cast<std::size_t>(round)) % everyone.size();
        const Measured measured = timedRun(everyone[turn]->argv, folder, answers);
        everyone[turn]->times.add(measured);
        times[turn] = measured.milliseconds;
      }
      for (std::size_t p = 0; p < programs.size(); ++p) {
        for (std::size_t r = 0; r < references.size(); ++r)
          ratios[p][r].push_back(times[references.size() + p] / times[r]);
      }
    }
    for (std::size_t p = 0; p < programs.size(); ++p) {
      for (std::size_t r = 0; r < references.size(); ++r) {
        const Contender& program = programs[p];
        const Contender& reference = references[r];
        std::printf("%-32s %-9s %10.2f %5.2f MiB %6d | %-9s %10.2f %5.2f MiB %7.2f\n",
                    p == 0 && r == 0 ? c.name.c_str() : "", r == 0 ? program.label.c_str() : "",
                    median(program.times.milliseconds),
                    static_cast<double>(program.peakKilobytes) / 1024, program.times.status,
                    reference.label.c_str(), median(reference.times.milliseconds),
                    static_cast<double>(reference.peakKilobytes) / 1024, median(ratios[p][r]));
      }
    }
    std::fflush(stdout);
    fs::remove(folder / "SET.DAT");
  }
  fs::remove_all(folder);
  return 0;
}
