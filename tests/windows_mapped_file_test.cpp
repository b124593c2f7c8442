// A data file read in place on Windows: windows that start anywhere, not only
// where Windows can start a view (every 64 KiB), give the file's lines; and a
// program that would cut the file short while a window is mapped is refused, so
// that the reading goes on to the file's end.
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <windows.h>

#include "console/console.h"
#include "datafile/line_reader.h"
#include "os/windows/system.h"
#include "tests/file_contents.h"
#include "tests/process_runner.h"

namespace {

constexpr std::size_t kLines = 200'000;

std::string numberedLine(std::size_t n) {
  return fmt::format("line {:07} of the file", n);
}

// Gathers the setting lines, and tries to cut the file short once line `cutAt`
// has come.
class CuttingReceiver final : public LineReceiver {
 public:
  CuttingReceiver(std::filesystem::path path, std::size_t cutAt)
      : path_(std::move(path)), cutAt_(cutAt) {}

  void take(std::string_view piece, bool lineEnds) override {
    text_ += piece;
    if (!lineEnds) return;
    lines.push_back(std::exchange(text_, std::string()));
    if (lines.size() == cutAt_ + 1) cutRefused = !cutShort();
  }
  void passOver(std::uint64_t) override { ADD_FAILURE() << "every line is a setting line"; }

  std::vector<std::string> lines;
  bool cutRefused = false;

 private:
  bool cutShort() const {
    const HANDLE file =
        CreateFileW(path_.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER end;
    end.QuadPart = 1'000'000;
    const bool cut = SetFilePointerEx(file, end, nullptr, FILE_BEGIN) && SetEndOfFile(file);
    CloseHandle(file);
    return cut;
  }

  std::filesystem::path path_;
  std::size_t cutAt_;
  std::string text_;
};

TEST(WindowsMappedReading, ReadsEveryLineAndRefusesACut) {
  TempDir dir;
  std::string file;
  std::vector<std::string> expected;
  for (std::size_t n = 0; n < kLines; ++n) {
    expected.push_back(numberedLine(n));
    file += expected.back() + "\r\n";
  }
  writeFile(dir / "SET.DAT", file);
  WinCalls calls = WinCalls::real();
  int views = 0;
  calls.mapViewOfFile = [real = calls.mapViewOfFile, &views](HANDLE mapping, DWORD access,
                                                             DWORD high, DWORD low, SIZE_T size) {
    ++views;
    return real(mapping, access, high, low, size);
  };
  WindowsSystem system(calls, makeConsole, GetStdHandle(STD_INPUT_HANDLE),
                       GetStdHandle(STD_OUTPUT_HANDLE));
  const SysResult<FileHandle> opened =
      system.open((dir / "SET.DAT").string(), Access::read, NameMatch::exact);
  ASSERT_TRUE(opened.ok());
  // Windows of a size that is no multiple of a page, starting anywhere.
  LineReader reader(system, OwnedFile(system, opened.value), 4096, fastestLineScan(), 100'003);
  CuttingReceiver receiver(dir / "SET.DAT", 1000);
  EXPECT_TRUE(reader.readLines(receiver).ok());
  EXPECT_GT(views, 50);
  EXPECT_TRUE(receiver.cutRefused);
  EXPECT_EQ(receiver.lines, expected);
}

}  // namespace
