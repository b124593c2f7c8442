// Bad inputs, each through a real process: a clear message, the right exit
// status, and the edit file untouched.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <random>
#include <thread>

#include "customizer/bounded_line.h"
#include "tests/edit_file_fixture.h"
#include "tests/other_user.h"
#include "tests/process_runner.h"
#include "tests/test_cases.h"

namespace fs = std::filesystem;

namespace {

std::string editText() {
  return toText(makeEditFile(5));
}

// The fixed seed gives the same bytes on each run with the same library, so a failure can be
// repeated. The range starts at 1, which keeps NUL out of the text.
std::string garbage() {
  std::mt19937 random(9);
  std::uniform_int_distribution<int> byte(1, 255);
  std::string text(3000, ' ');
  for (char& c : text)
    c = static_cast<char>(byte(random));
  return text;
}

// One bad input: what is wrong in the folder or the answers, and how the run must end.
struct BadCase : NamedCase {
  // Prepares the directory, which already holds ED.ARY and SET.DAT ("tab = 8").
  std::function<void(const fs::path&)> setUp;
  // Standard input for the run, one line for each question: the edit name, then the data file.
  std::string answers;
  // Only the end of the output is compared, so a case need not spell out the prompts before it.
  std::string endsWith;
  int status;
  bool stdinClosed = false;
};

class BadInputs : public testing::TestWithParam<BadCase> {};

// Each case starts from a good pair of files and spoils one thing in setUp, so the refusal comes
// from that alone. Standard error must stay empty: in this question-and-answer form the messages
// go to standard output.
TEST_P(BadInputs, AreRefusedClearlyAndChangeNothing) {
  const BadCase& c = GetParam();
  TempDir dir;
  writeFile(dir / "ED.ARY", editText());
  writeFile(dir / "SET.DAT", "tab = 8\n");
  c.setUp(dir.path());
  const ProcessResult result = runCustomizer(c.answers, dir.path(), {}, c.stdinClosed);
  EXPECT_TRUE(result.out.ends_with(c.endsWith))
      << result.out.substr(result.out.size() > 400 ? result.out.size() - 400 : 0);
  EXPECT_EQ(result.status, c.status);
  EXPECT_EQ(result.err, "");
  // A case may have turned ED.ARY into a link or renamed it; the contents are compared only where
  // the plain file is still there.
  if (fs::is_regular_file(dir / "ED.ARY") && !fs::is_symlink(dir / "ED.ARY")) {
    EXPECT_EQ(readFile(dir / "ED.ARY"), editText());
  }
}

void nothing(const fs::path&) {}

// The old file has to go first, because neither create_symlink nor create_directory replaces an
// existing file.
void replaceBy(const fs::path& path, const std::function<void(const fs::path&)>& make) {
  fs::remove(path);
  make(path);
}

const std::string kTenMegabytes(10'000'000, 'x');

// `text` as the console shows it from column 0: CR LF after every 80th character
// and at the end.
std::string shownInRows(const std::string& text) {
  // A text of 200 characters gives rows of 80, 80 and 40. One of 160 gives just two rows: the CR
  // LF after the 80th character is also the one at the end, and no empty row follows.
  std::string rows;
  for (std::size_t at = 0; at < text.size(); at += 80)
    rows += text.substr(at, 80) + "\r\n";
  return rows;
}

// Where the ending is "E error " or "F error ", the output stops at that blank and the cause shows
// only in the exit status, which is the errno value. A name of 127 characters is still looked up
// and gives ENOENT; of one with 300, the first 127 are echoed and the question is put again.
INSTANTIATE_TEST_SUITE_P(
    Runs, BadInputs,
    testing::Values(
        BadCase{"EditFileIsDevNull",
                [](const fs::path& d) {
                  replaceBy(d / "ED.ARY",
                            [](const fs::path& p) { fs::create_symlink("/dev/null", p); });
                },
                "ed\nset\n", "\r\n\r\nE error ", EINVAL},
        BadCase{"DataFileIsADirectory",
                [](const fs::path& d) {
                  replaceBy(d / "SET.DAT", [](const fs::path& p) { fs::create_directory(p); });
                },
                "ed\nset\n", "\r\n\r\nE error ", EISDIR},
        BadCase{"DataFileIsDevNull",
                [](const fs::path& d) {
                  // Reads as a file without contents, hence the same ending and status as for
                  // DataFileIsEmpty.
                  replaceBy(d / "SET.DAT",
                            [](const fs::path& p) { fs::create_symlink("/dev/null", p); });
                },
                "ed\nset\n", "\r\n\r\nFFFF    Data error\r\nend\r\n", 251},
        BadCase{"DataFileIsEmpty", [](const fs::path& d) { writeFile(d / "SET.DAT", ""); },
                "ed\nset\n", "\r\n\r\nFFFF    Data error\r\nend\r\n", 251},
        BadCase{"DataFileIsBinaryGarbage",
                [](const fs::path& d) { writeFile(d / "SET.DAT", garbage()); }, "ed\nset\n", "\r\n",
                255},
        // The error line is shown up to its first 16383 bytes.
        BadCase{"TenMegabytesWithoutLineEnd",
                [](const fs::path& d) { writeFile(d / "SET.DAT", kTenMegabytes); }, "ed\nset\n",
                "\r\n\r\n" + shownInRows("error: " + kTenMegabytes.substr(0, kEchoedBytes)), 255},
        BadCase{"EditFileAsDataFile", nothing, "ed\ned.ary\n", "\r\n", 255},
        BadCase{"MissingDataFile", [](const fs::path& d) { fs::remove(d / "SET.DAT"); },
                "ed\nset\n", "\r\n\r\nF error ", ENOENT},
        BadCase{"EmptyDataName", nothing, "ed\n\n", "Data file: \r\n\r\nF error ", ENOENT},
        BadCase{"EditNameOf127Characters", nothing, std::string(127, 'e') + "\nset\n",
                "\r\n\r\nE error ", ENOENT},
        BadCase{"EditNameOf300CharactersIsAskedAgain", nothing,
                std::string(300, 'e') + "\nnone\nset\n",
                "Edit name: " + std::string(127, 'e') +
                    "\r\n$ error Edit name: none\r\nData file: set\r\n\r\nE error ",
                ENOENT},
        BadCase{"HighBytesInNamesAndLines",
                [](const fs::path& d) {
                  // The literal is split because a hex escape takes in every hex digit that
                  // follows: unsplit, the d would become part of the escape.
                  fs::rename(d / "ED.ARY", d / "\xe9"
                                               "d.ARY");
                  // The \xff\xfe after the 8 draws no error line: in the expected ending a blank
                  // line stands directly before the error for the second line.
                  writeFile(d / "\xC3\xA9T.DAT", "tab = 8 \xff\xfe\n\xe9x = 1\n");
                },
                "\xe9"
                "d\n\xC3\xA9t\n",
                "\r\n\r\nerror: \xe9x = 1\r\n", 255},
        BadCase{"NoStandardInput", nothing, "", "Edit name: \r\n", 1, true}),
    kCaseName);

// Root may write any file: as root the folder and the files are another user's,
// and the run is that user's.
TEST(BadInput, AReadOnlyEditFileGivesAWriteError) {
  TempDir dir;
  writeFile(dir / "ED.ARY", editText());
  writeFile(dir / "SET.DAT", "tab = 8\n");
  // Reading is left to the owner alone, so whoever runs the program must own the file to get as
  // far as the write.
  fs::permissions(dir / "ED.ARY", fs::perms::owner_read);
  const bool asRoot = geteuid() == 0;
  if (asRoot) {
    for (const fs::path& path : {dir.path(), dir / "ED.ARY", dir / "SET.DAT"})
      ASSERT_EQ(::chown(path.c_str(), kOtherUser, kOtherUser), 0) << path;
  }
  // The change of user is made in the child, so the test process stays root and can still read and
  // remove the files.
  const ProcessResult result =
      StartedRun("ed\nset\n", dir.path(),
                 asRoot ? [] { becomeTheOtherUser(); } : std::function<void()>())
          .finish();
  if (result.status == kNoOtherUser) GTEST_SKIP() << "the other user cannot run the program";
  // The "bytes free" report comes first, which shows that both files were read and the failure
  // came only at the write.
  EXPECT_TRUE(result.out.ends_with("bytes free\r\nwrite error\r\n")) << result.out;
  EXPECT_EQ(result.status, EACCES);
  EXPECT_EQ(readFile(dir / "ED.ARY"), editText());
}

// A pipe hands over what has arrived so far, so a reader that took a short read for the end would
// see only "ta".
TEST(BadInput, ADataFileFromASlowPipeIsReadWhole) {
  TempDir dir;
  writeFile(dir / "ED.ARY", editText());
  ASSERT_EQ(mkfifo((dir / "SET.DAT").c_str(), 0600), 0);
  // Opening a FIFO for writing waits until someone opens it for reading, so the writer needs a
  // process of its own beside the program.
  const pid_t writer = fork();
  if (writer == 0) {
    const int fd = ::open((dir / "SET.DAT").c_str(), O_WRONLY);
    // The pieces break inside words and lines and join to four lines: tab = 8, insert = 1, a
    // comment and sf1 =x, the last without a line end.
    for (const char* piece : {"ta", "b = ", "8\nins", "ert = 1", "\n; end\nsf1 =x"}) {
      if (write(fd, piece, strlen(piece)) < 0) _exit(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    // Leaves without running destructors, so the child does not remove the folder that the parent
    // still uses.
    _exit(0);
  }
  const ProcessResult result = runCustomizer("ed\nset\n", dir.path());
  waitpid(writer, nullptr, 0);
  // The string x and its NUL take 2 of the 188 bytes for Sf keys, which leaves 186.
  EXPECT_TRUE(result.out.ends_with("Sf-key: 186 bytes free\r\nFunction complete!!\r\n"))
      << result.out;
  EXPECT_EQ(result.status, 0);
  const std::string after = readFile(dir / "ED.ARY");
  EXPECT_EQ(after[0x25FE], 0x07);
  // Where char is signed, the byte would compare as -1 and not as 0xFF without the cast.
  EXPECT_EQ(static_cast<unsigned char>(after[0x2600]), 0xFF);
}

}  // namespace
