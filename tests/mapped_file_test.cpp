// A data file read in place on the real file system, and cut short by another
// program while it is mapped: the reading goes on as a read would, ending where
// the file now ends, however the cut falls against the pages and windows. Past a
// cut inside a page the kernel shows zeros; past a cut at a page's edge the pages
// are gone, and touching them raises SIGBUS, which would end the run.
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "console/console.h"
#include "datafile/line_reader.h"
#include "os/posix/system.h"
#include "tests/file_contents.h"
#include "tests/process_runner.h"
#include "tests/test_cases.h"

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kLineLength = 25;
constexpr std::size_t kLines = 400'000;  // 10 MB
constexpr std::size_t kWindow = 1 << 20;

// Line `n` of the file, without its line end: each is a setting line of its own.
std::string numberedLine(std::size_t n) {
  return fmt::format("line {:07} of the file", n);
}

// The lines of the file up to `end`: whole, then the start of the one it cuts.
std::vector<std::string> linesBefore(std::size_t end) {
  std::vector<std::string> lines;
  for (std::size_t n = 0; n < end / kLineLength; ++n)
    lines.push_back(numberedLine(n));
  if (end % kLineLength != 0)
    lines.push_back(numberedLine(end / kLineLength).substr(0, end % kLineLength));
  return lines;
}

// Gathers the setting lines, and cuts the file to `cutTo` bytes once line `cutAt`
// has come.
class CuttingReceiver final : public LineReceiver {
 public:
  CuttingReceiver(fs::path path, std::size_t cutAt, std::size_t cutTo)
      : path_(std::move(path)), cutAt_(cutAt), cutTo_(cutTo) {}

  void take(std::string_view piece, bool lineEnds) override {
    text_ += piece;
    if (!lineEnds) return;
    lines.push_back(std::exchange(text_, std::string()));
    if (lines.size() == cutAt_ + 1) {
      ASSERT_EQ(truncate(path_.c_str(), static_cast<off_t>(cutTo_)), 0);
    }
  }
  void passOver(std::uint64_t) override { ADD_FAILURE() << "every line is a setting line"; }

  std::vector<std::string> lines;

 private:
  fs::path path_;
  std::size_t cutAt_, cutTo_;
  std::string text_;
};

struct Cut : NamedCase {
  std::size_t cutAt;  // the line after which the file is cut
  std::size_t cutTo;
  std::size_t endsAt;  // where reading it then finds its end
};

class CutWhileMapped : public testing::TestWithParam<Cut> {};

TEST_P(CutWhileMapped, EndsWhereItWasCut) {
  const Cut& cut = GetParam();
  TempDir dir;
  std::string file;
  for (std::size_t n = 0; n < kLines; ++n)
    file += numberedLine(n) + "\n";
  writeFile(dir / "SET.DAT", file);
  OsCalls calls = OsCalls::real();
  int windows = 0;
  calls.mmap = [real = calls.mmap, &windows](void* at, size_t length, int protection, int flags,
                                             int fd, off_t offset) {
    ++windows;
    return real(at, length, protection, flags, fd, offset);
  };
  PosixSystem system(calls, makeConsole);
  const SysResult<FileHandle> opened =
      system.open((dir / "SET.DAT").string(), Access::read, NameMatch::exact);
  ASSERT_TRUE(opened.ok());
  LineReader reader(system, OwnedFile(system, opened.value), LineReader::kDefaultBlockSize,
                    fastestLineScan(), kWindow);
  CuttingReceiver receiver(dir / "SET.DAT", cut.cutAt, cut.cutTo);
  EXPECT_TRUE(reader.readLines(receiver).ok());
  EXPECT_FALSE(reader.readNul());
  EXPECT_GT(windows, 0);
  EXPECT_EQ(receiver.lines, linesBefore(cut.endsAt));
}

// Line 10,000 starts 250,000 bytes in, in the first window after the first block.
constexpr std::size_t kCutAt = 10'000;
constexpr std::size_t kCutLineEnd = (kCutAt + 1) * kLineLength;

INSTANTIATE_TEST_SUITE_P(
    Cuts, CutWhileMapped,
    testing::Values(Cut{"InsideAPageAhead", kCutAt, kCutLineEnd + 5000, kCutLineEnd + 5000},
                    Cut{"AtAPageAhead", kCutAt, 300 * 4096, 300 * 4096},
                    Cut{"InALaterWindow", kCutAt, 5 * kWindow + 7, 5 * kWindow + 7},
                    Cut{"AtTheWindowsEdge", kCutAt, LineReader::kDefaultBlockSize + 2 * kWindow,
                        LineReader::kDefaultBlockSize + 2 * kWindow},
                    Cut{"InTheLastBytes", kCutAt, kLines* kLineLength - 30,
                        kLines* kLineLength - 30},
                    Cut{"ToNothing", kCutAt, 0, kCutLineEnd},
                    Cut{"BehindTheReading", kCutAt, kCutLineEnd - 100, kCutLineEnd}),
    kCaseName);

}  // namespace
