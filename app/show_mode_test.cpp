/*
 * Runs showEditFile and getSetting on files held in memory, so that each test chooses the edit
 * file's bytes, its name and its read errors. One test first lets runProgram customise a file from
 * a data file, then expects the settings back as lines; the others use the fixture's file, whole
 * or damaged, and check the comment or message and the exit status. Output passes through a helper
 * that turns the system's line ends into LF, so one expected text serves every platform.
 */
#include "app/show_mode.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sstream>

#include "app/get_mode.h"
#include "app/program.h"
#include "os/platform.h"
#include "runtime/exit_status.h"
#include "tests/edit_file_fixture.h"
#include "tests/test_cases.h"

namespace {

// What one call of showEditFile left: both streams, with the line ends of `out` made LF, and the
// status it returned.
struct Shown {
  std::string out;
  std::string err;
  int status;
};

// `shown` with each of the system's line ends as LF; a line end of another
// system in it fails the test.
std::string withLfLineEnds(const std::string& shown) {
  std::string text;
  for (std::size_t at = 0; at < shown.size();) {
    // A line end is taken whole, so a CR LF is gone before the check below could meet its LF.
    // Where the system's line end is LF itself, each LF is matched here.
    if (shown.compare(at, kTextLineEnd.size(), kTextLineEnd) == 0) {
      text += '\n';
      at += kTextLineEnd.size();
      continue;
    }
    // EXPECT and not ASSERT, which cannot be used in a function that returns a value. The stray LF
    // is still copied, so the loop moves on.
    EXPECT_NE(shown[at], '\n') << "a line end that is not the system's at " << at;
    text += shown[at++];
  }
  return text;
}

Shown show(MemorySystem& system, const std::string& editName = "ed") {
  std::ostringstream out, err;
  // The call has to finish before the streams are read in the return below.
  const int status = showEditFile(system, editName, out, err);
  return {withLfLineEnds(out.str()), err.str(), status};
}

const std::string kHeader = "; ed, shown by customizer " CUSTOMIZER_VERSION "\n";

TEST(Show, PrintsAFileThatARunCustomisedAsTheDataFileOfItsSettings) {
  MemorySystem system;
  system.files["ED.ARY"] = makeEditFile();
  // Several values are spelled unlike their output: 31 comes back as &1F, &e as &0E, &170 as &70
  // (its low byte) and ^m as ^M. wwrap and sf1 also stand earlier here than in the output, which
  // shows that the order is not the data file's.
  system.files["SET.DAT"] = toBytes(
      "; mine\ntab = 4\ninsert = 1\nindent = 1\nblink = 0\ncolor = 7\nbcolor = 31\n"
      "ccolor = &e\nfcolor = &170\nwwrap = 0\nfkname =" +
      std::string(60, 'n') + "\nsf1 =exit^M\nf1 = dir\nf2 =\nf3 =ver^m\n");
  ASSERT_EQ(runProgram(system, TypedNames{"ed", "set"}), exit_status::kSuccess);
  // Copied after the run has changed the file, so that the comparison below covers the showing
  // alone.
  const Bytes before = system.files["ED.ARY"];

  const Shown shown = show(system);

  EXPECT_EQ(shown.out, kHeader +
                           "tab = 4\ninsert = 1\nindent = 1\nblink = 0\ncolor = 7\n"
                           "bcolor = &1F ; bright white on blue\nccolor = &0E ; yellow on black\n"
                           "fcolor = &70 ; black on light grey\nfkname =" +
                           std::string(60, 'n') +
                           "\nwwrap = 0\nf1 = dir\nf2 =\nf3 =ver^M\nsf1 =exit^M\n");
  EXPECT_EQ(shown.err, "");
  EXPECT_EQ(shown.status, exit_status::kSuccess);
  EXPECT_EQ(system.files["ED.ARY"], before);
  EXPECT_EQ(system.openFiles(), 0u);
}

TEST(Show, AValueThatNoLineCanGiveIsACommentAndStatus1) {
  MemorySystem system;
  system.files["ED.ARY"] = makeEditFile();  // pseudo-random bytes in every place
  const Shown shown = show(system);
  EXPECT_TRUE(shown.out.starts_with(kHeader)) << shown.out;
  EXPECT_NE(shown.out.find("\n; tab: the file holds "), std::string::npos) << shown.out;
  EXPECT_EQ(shown.err, "");
  EXPECT_EQ(shown.status, exit_status::kNotSound);
}

TEST(Show, TheNameInTheCommentCannotEndIt) {
  MemorySystem system;
  system.files["E\nD.ARY"] = makeEditFile();
  // LF is 0x0A, and 0x0A ^ 0x40 is 0x4A, the letter J. A raw LF would end the comment and leave
  // "d, shown by" as a line of its own.
  EXPECT_TRUE(show(system, "e\nd").out.starts_with("; e^Jd, shown by customizer"));
}

// --get names the file where its value cannot be given, as safely as --show.
TEST(Get, NamesTheFileSafelyWhereItsValueCannotBeGiven) {
  MemorySystem system;
  system.files["E\x1b[2JD.ARY"] = makeEditFile();  // pseudo-random bytes in every place
  std::ostringstream out, err;
  // ESC becomes "^[", and the name's own "[" follows it, hence the two brackets in the message.
  EXPECT_EQ(getSetting(system, "tab", "e\x1b[2jd", out, err), exit_status::kNotSound);
  EXPECT_TRUE(err.str().starts_with("customizer: e^[[2jd: tab: the file holds ")) << err.str();
  EXPECT_EQ(out.str(), "");
}

struct FailureCase : NamedCase {
  std::optional<std::size_t> length;  // of the edit file; none when there is none
  std::string err;
  int readError = 0;
  std::uint8_t versionByte = kVersionWord & 0xFF;  // the version word's first
};

class ShowFailures : public testing::TestWithParam<FailureCase> {};

TEST_P(ShowFailures, AreReportedOnStandardErrorWithStatus2) {
  const FailureCase& c = GetParam();
  MemorySystem system;
  if (c.length) {
    Bytes file = makeEditFile();
    // Set before the resize, while the whole file is there; the resize then cuts the end off or
    // pads it with x.
    file[field::version.offset] = c.versionByte;
    file.resize(*c.length, 'x');
    system.files["ED.ARY"] = file;
  }
  if (c.readError != 0) system.failWhen(MemorySystem::FileOp::read, "ED.ARY", c.readError);
  const Shown shown = show(system);
  EXPECT_EQ(shown.out, "");
  EXPECT_EQ(shown.err, c.err);
  EXPECT_EQ(shown.status, exit_status::kTrouble);
  EXPECT_EQ(system.console, "");
  EXPECT_EQ(system.openFiles(), 0u);
}

// The number after "Data error" is the count of bytes held, in hexadecimal: 11008 is 2B00, 12002
// is 2EE2, and a file of the full 11009 gives 2B01. The 20000-byte file is reported as "12002
// bytes or more", not by its real length. WrongVersion spells out a read error of 0 only to reach
// the field after it.
INSTANTIATE_TEST_SUITE_P(
    Show, ShowFailures,
    testing::Values(
        FailureCase{"Missing", std::nullopt,
                    "customizer: ed: " + systemError(ENOENT).text() + "\n"},
        FailureCase{"ReadFails", kEditFileLength,
                    "customizer: ed: " + systemError(EIO).text() + "\n", EIO},
        FailureCase{"OneByteShort", kEditFileLength - 1,
                    "customizer: ed: not an edit file: it holds 11008 bytes, an edit file "
                    "11009 (Data error 2B00)\n"},
        FailureCase{"FarTooLong", 20000,
                    "customizer: ed: not an edit file: it holds 12002 bytes or more, an edit "
                    "file 11009 (Data error 2EE2)\n"},
        FailureCase{"WrongVersion", kEditFileLength,
                    "customizer: ed: not an edit file: its version word is not 0502 (Data "
                    "error 2B01)\n",
                    0, 0x03}),
    kCaseName);

}  // namespace
