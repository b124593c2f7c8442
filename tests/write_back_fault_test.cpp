// The edit file is never torn: every OS file call of a whole run is made to fail
// in turn, and after each run the file holds its old or its new bytes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <iostream>

#include "app/program.h"
#include "customizer/edit_image.h"
#include "runtime/file_replacement.h"
#include "runtime/posix_system.h"
#include "tests/edit_file_fixture.h"
#include "tests/os_faults.h"
#include "tests/process_runner.h"

namespace fs = std::filesystem;

namespace {

// This is mode 0640. mkstemp creates files as 0600, so a replacement that did not take over the
// old file's mode would fail the editMode check.
constexpr auto kEditMode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;

Bytes toBytes(const std::string& text) {
  return Bytes(text.begin(), text.end());
}
std::string toText(const Bytes& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

// A working directory holding the edit file and the data file; the run is made
// in it, with the answers from a file and the console into another.
class FaultRun {
 public:
  explicit FaultRun(const Bytes& editFile) : previous_(fs::current_path()) {
    writeFile(dir_ / "ED.ARY", toText(editFile));
    fs::permissions(dir_ / "ED.ARY", kEditMode);
    writeFile(dir_ / "SET.DAT", "tab = 8\n");
    writeFile(streams_ / "answers", "ed\nset\n");
    fs::current_path(dir_.path());
  }
  // The body runs before the members are destroyed, so the process has left dir_ by the time that
  // folder's TempDir goes.
  ~FaultRun() { fs::current_path(previous_); }

  int run(FaultPlan& plan) {
    const int in = ::open((streams_ / "answers").c_str(), O_RDONLY);
    const int out = ::open((streams_ / "console").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    plan.consoleFds = {in, out};
    int status;
    {
      // The inner block ends the system's life before its two descriptors are closed and before a
      // caller reads the console file.
      PosixSystem system(withFaults(OsCalls::real(), plan), in, out);
      status = runProgram(system);
    }
    ::close(in);
    ::close(out);
    return status;
  }

  Bytes editFile() const { return toBytes(readFile(dir_ / "ED.ARY")); }
  fs::perms editMode() const { return fs::status(dir_ / "ED.ARY").permissions(); }
  std::string console() const { return readFile(streams_ / "console"); }
  std::vector<std::string> files() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_.path())) {
      names.push_back(entry.path().filename());
    }
    // A directory iterator gives names in no fixed order; sorting lets a test compare them with a
    // literal list.
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  fs::path previous_;
  TempDir dir_;
  // Separate from dir_, so that the answers and console files never show up in files().
  TempDir streams_;
};

// Gives a 0-based position, or log.size() when the name is absent.
std::size_t indexOf(const std::vector<std::string>& log, const std::string& name) {
  return static_cast<std::size_t>(std::find(log.begin(), log.end(), name) - log.begin());
}

TEST(WriteBackFaults, EveryFailingCallLeavesTheOldOrTheNewFile) {
  const Bytes old = makeEditFile(7);
  FaultPlan clean;
  Bytes expected;
  {
    FaultRun run(old);
    ASSERT_EQ(run.run(clean), 0) << run.console();
    expected = run.editFile();
  }
  ASSERT_NE(expected, old);
  const std::size_t writeBackStart = indexOf(clean.log, "open for writing");
  const std::size_t renameAt = indexOf(clean.log, "rename");
  ASSERT_LT(renameAt, clean.log.size());

  int faultPoints = 0;
  for (int n = 1;; ++n) {
    FaultPlan plan;
    plan.failAt = n;
    FaultRun run(old);
    const int status = run.run(plan);
    // Once n passes the number of calls a run makes, no fault fires; that run must succeed, and it
    // ends the loop.
    if (!plan.failed()) {
      EXPECT_EQ(status, 0);
      break;
    }
    ++faultPoints;
    // failAt counts from 1 and the log from 0: with failAt 3 the failed call is log[2].
    const std::string call = plan.log[static_cast<std::size_t>(n - 1)];
    SCOPED_TRACE("call " + std::to_string(n) + ": " + call);
    const Bytes now = run.editFile();
    EXPECT_TRUE(now == old || now == expected);
    EXPECT_EQ(run.editMode(), kEditMode);
    EXPECT_EQ(run.files(), (std::vector<std::string>{"ED.ARY", "SET.DAT"}));
    // A run may get over a failed call, but it may report success only with the new bytes in
    // place.
    if (status == 0) {
      EXPECT_EQ(now, expected);
      EXPECT_TRUE(run.console().ends_with("Function complete!!\r\n")) << run.console();
      continue;
    }
    const std::size_t index = static_cast<std::size_t>(n - 1);
    // Up to the fault a run makes the same calls as the clean one, so positions in the clean log
    // hold here too.
    if (index < writeBackStart) {
      EXPECT_EQ(now, old);
      EXPECT_TRUE(run.console().ends_with(" error ")) << run.console();
    } else {
      // If rename is at index 20, a failure at 20 or before must leave the old bytes; from 21 on
      // the new ones may already be there.
      EXPECT_TRUE(now == old || index > renameAt);
      EXPECT_TRUE(run.console().ends_with("write error\r\n")) << run.console();
    }
  }
  // Guards against an empty pass: if faults never fired, the loop would end at n = 1 with no
  // points counted.
  EXPECT_GT(faultPoints, 10);
  std::cout << faultPoints << " fault points:";
  for (const std::string& call : clean.log)
    std::cout << " " << call;
  std::cout << "\n";
}

TEST(FileReplacement, WritesInPlaceWhereNoFileCanBeCreated) {
  TempDir dir;
  const fs::path path = dir / "ED.ARY";
  writeFile(path, std::string(16, 'a'));
  OsCalls calls = OsCalls::real();
  calls.mkstemp = [](char*) {
    errno = EACCES;
    return -1;
  };
  const int fd = ::open(path.c_str(), O_WRONLY);
  const Bytes contents = toBytes(std::string(16, 'b'));
  EXPECT_EQ(replaceFileContents(calls, fd, path, contents), 0);
  ::close(fd);
  EXPECT_EQ(readFile(path), std::string(16, 'b'));
}

TEST(FileReplacement, AShortWriteThatStopsIsAFailure) {
  TempDir dir;
  const fs::path path = dir / "ED.ARY";
  writeFile(path, std::string(16, 'a'));
  OsCalls calls = OsCalls::real();
  // Nothing reaches the disk. A caller asking for the rest each time sees 16, 12 and 8 bytes each
  // take 4, then 0 for the last 4.
  calls.write = [](int, const void*, size_t count) {
    return static_cast<ssize_t>(count > 4 ? 4 : 0);
  };
  const int fd = ::open(path.c_str(), O_WRONLY);
  EXPECT_NE(replaceFileContents(calls, fd, path, toBytes(std::string(16, 'b'))), 0);
  ::close(fd);
  EXPECT_EQ(readFile(path), std::string(16, 'a'));
  // One entry means that the edit file is alone, with no temporary file left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

}  // namespace
