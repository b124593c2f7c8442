// The shell modes as processes on a real file system: apply shows the run's
// messages without the dialogue and ends as the run does; names given as
// arguments are found as typed names are; --show's output, applied, reproduces.
#include <gtest/gtest.h>

#include "tests/edit_file_fixture.h"
#include "tests/process_runner.h"
#include "tests/test_cases.h"

namespace fs = std::filesystem;

namespace {

const std::string kEditText = toText(makeEditFile(7));

struct ApplyCase : NamedCase {
  std::string editFile;
  std::string dataFile;
  std::string out;
  int status;
};

class Apply : public testing::TestWithParam<ApplyCase> {};

TEST_P(Apply, ShowsWhatTheDialogueShowsAfterItsPrompts) {
  TempDir dir;
  if (!GetParam().editFile.empty()) writeFile(dir / "ED.ARY", GetParam().editFile);
  if (!GetParam().dataFile.empty()) writeFile(dir / "SET.DAT", GetParam().dataFile);
  const ProcessResult result = runCustomizer("", dir.path(), {"ed", "set"}, true);
  EXPECT_EQ(result.out, GetParam().out);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.status, GetParam().status);
  const std::string after = readFile(dir / "ED.ARY");
  if (result.status == 0) {
    EXPECT_NE(after, GetParam().editFile);
    EXPECT_EQ(changesOutsideFieldMap(toBytes(GetParam().editFile), toBytes(after)),
              std::vector<std::size_t>{});
  } else {
    EXPECT_EQ(after, GetParam().editFile);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Runs, Apply,
    testing::Values(ApplyCase{"Accepted", kEditText, "tab = 4\nsf1 =x\n",
                              "Sf-key: 186 bytes free\r\nFunction complete!!\r\n", 0},
                    ApplyCase{"ErrorLines", kEditText, "tab = 6\ninsert = 1\nwwrap=72\n",
                              "error: tab = 6\r\nerror: wwrap=72\r\n", 255},
                    ApplyCase{"NoSettingLine", kEditText, "; only a comment\n",
                              "FFFF    Data error\r\nend\r\n", 251},
                    ApplyCase{"ShortEditFile", kEditText.substr(1), "tab = 4\n",
                              "2B00    Data error\r\nend\r\n", 251},
                    ApplyCase{"NoEditFile", "", "tab = 4\n", "E error ", 2},
                    ApplyCase{"NoDataFile", kEditText, "", "F error ", 2}),
    kCaseName);

TEST(ArgumentNames, AreTakenWholeAndFoundAsTypedNames) {
  TempDir dir;
  fs::create_directory(dir / "Sub");
  writeFile(dir / "Sub" / "my,ed.ary", kEditText);
  writeFile(dir / "'set'.dat", "tab = 4\n");
  const ProcessResult result = runCustomizer("", dir.path(), {"sub/my,ed", "'set'"});
  EXPECT_EQ(result.out, "Sf-key: 188 bytes free\r\nFunction complete!!\r\n");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(readFile(dir / "Sub" / "my,ed.ary")[0x25FE], 0x03);
}

TEST(CheckAndShow, WriteTheirResultsWithTheLineEndsOfTheHost) {
  TempDir dir;
  writeFile(dir / "SET.DAT", "tab = 6\ninsert = 1\n");
  const ProcessResult checked = runCustomizer("", dir.path(), {"--check", "set"});
  EXPECT_EQ(checked.out,
            "SET.DAT:1: error: tab takes 4 or 8: tab = 6\n"
            "SET.DAT: 2 setting lines, 1 refused; the F keys take 0 of 80 bytes, the Sf keys 0 of "
            "188; a run changes nothing\n");
  EXPECT_EQ(checked.err, "");
  EXPECT_EQ(checked.status, 1);
  EXPECT_EQ(fs::directory_iterator(dir.path())->path().filename(), "SET.DAT");
}

// --show of a customised file, applied to another edit file, as the shell would
// run them: `customizer --show ed > shown.dat; customizer other shown.dat`.
TEST(CheckAndShow, ShowsAFileSoThatApplyingTheOutputReproducesIt) {
  TempDir dir;
  writeFile(dir / "ED.ARY", kEditText);
  writeFile(dir / "SET.DAT",
            "tab = 4\ninsert = 0\nindent = 1\nblink = 1\ncolor = A\nbcolor = &1F\nccolor = 3\n"
            "fcolor = &fe\nwwrap = 80\nfkname =" +
                std::string(60, '-') + "\nf1 =dir^M\nf2 =\nf3 =^[x\nsf1 =exit\n");
  ASSERT_EQ(runCustomizer("", dir.path(), {"ed", "set"}).status, 0);
  writeFile(dir / "OTHER.ARY", toText(makeEditFile(8)));

  const ProcessResult shown =
      runCustomizer("", dir.path(), {"--show", "ed"}, false, (dir / "shown.dat").string());
  EXPECT_EQ(shown.status, 0);
  EXPECT_EQ(runCustomizer("", dir.path(), {"other", "shown.dat"}).status, 0);

  const Bytes edit = toBytes(readFile(dir / "ED.ARY"));
  const Bytes other = toBytes(readFile(dir / "OTHER.ARY"));
  for (const Field& place : kFieldMap) {
    EXPECT_TRUE(std::equal(edit.begin() + place.offset, edit.begin() + place.end(),
                           other.begin() + place.offset))
        << place.offset;
  }
  EXPECT_EQ(changesOutsideFieldMap(makeEditFile(8), other), std::vector<std::size_t>{});
}

}  // namespace
