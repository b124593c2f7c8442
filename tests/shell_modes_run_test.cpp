// The shell modes as processes on a real file system: apply shows the run's
// messages without the dialogue and ends as the run does; names given as
// arguments are found as typed names are; --show's output, applied, reproduces.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>

#include "os/platform.h"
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
  std::string err;
  int status;
};

class Apply : public testing::TestWithParam<ApplyCase> {};

TEST_P(Apply, ReportsOnStandardErrorAndEndsAsTheRunDoes) {
  TempDir dir;
  if (!GetParam().editFile.empty()) writeFile(dir / "ED.ARY", GetParam().editFile);
  if (!GetParam().dataFile.empty()) writeFile(dir / "SET.DAT", GetParam().dataFile);
  const ProcessResult result = runCustomizer("", dir.path(), {"ed", "set"}, true);
  EXPECT_EQ(result.out, GetParam().out);
  EXPECT_EQ(result.err, GetParam().err);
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

// An edit file whose key areas hold three F-key strings and one Sf-key string.
std::string editFileWithKeys() {
  Bytes edit = makeEditFile(7);
  const std::string fKeys = std::string("dir\r\0cls\0ver\0", 12) + std::string(68, '\0');
  const std::string sfKeys = std::string("exit\0", 5) + std::string(183, '\0');
  std::copy(fKeys.begin(), fKeys.end(), edit.begin() + field::fKeys.offset);
  std::copy(sfKeys.begin(), sfKeys.end(), edit.begin() + field::sfKeys.offset);
  return toText(edit);
}

const std::string kComplete = "Sf-key: 186 bytes free\nFunction complete!!\n";
const std::string kNotFound = systemError(ENOENT).text();

INSTANTIATE_TEST_SUITE_P(
    Runs, Apply,
    testing::Values(
        ApplyCase{"Accepted", editFileWithKeys(), "tab = 4\nf1 =x\nsf1 =x\n", kComplete, "", 0},
        ApplyCase{"ErrorLines", kEditText, "tab = 6\ninsert = 1\nwwrap=72\n", "",
                  "set:1: error: tab takes 4 or 8: tab = 6\n"
                  "set:3: error: no separator before \"=\", so the keyword is \"wwrap=72\": "
                  "wwrap=72\n",
                  255},
        ApplyCase{"Warnings", editFileWithKeys(), "tab = 8x\nf1 =x\nsf1 =x \n",
                  "Sf-key: 185 bytes free\nFunction complete!!\n",
                  "set:1: warning: only the first character is read: \"8x\" sets 8: tab = 8x\n"
                  "set:3: warning: the key string ends in blanks: sf1 =x \n",
                  0},
        ApplyCase{"LostKeys", editFileWithKeys(), "tab = 4\n",
                  "Sf-key: 188 bytes free\nFunction complete!!\n",
                  "ed: warning: the run empties the 3 F-key strings, as no line of set names any "
                  "F key; --show prints them as lines, and --keep-keys leaves the area as it is\n"
                  "ed: warning: the run empties the 1 Sf-key string, as no line of set names any "
                  "Sf key; --show prints them as lines, and --keep-keys leaves the area as it is\n",
                  0},
        ApplyCase{"NoSettingLine", kEditText, "; only a comment\n", "",
                  "set: error: no setting line, only blank lines and comments (Data error FFFF)\n",
                  251},
        ApplyCase{"Utf16", kEditText, std::string("\xFF\xFEt\0a\0b\0", 8), "",
                  "set: warning: the file starts with a UTF-16 byte-order mark; save it as plain "
                  "text\n"
                  "set: warning: the file holds a NUL byte, at which a run stops reading "
                  "(UTF-16?)\n"
                  "set:1: error: unknown keyword \"\\xFF\\xFEt\": \\xFF\\xFEt\n",
                  255},
        ApplyCase{"ShortEditFile", kEditText.substr(1), "tab = 4\n", "",
                  "customizer: ed: not an edit file: it holds 11008 bytes, an edit file 11009 "
                  "(Data error 2B00)\n",
                  251},
        ApplyCase{"NoEditFile", "", "tab = 4\n", "", "customizer: ed: " + kNotFound + "\n", 2},
        ApplyCase{"NoDataFile", kEditText, "", "", "customizer: set: " + kNotFound + "\n", 2}),
    kCaseName);

TEST(ArgumentNames, AreTakenWholeAndFoundAsTypedNames) {
  TempDir dir;
  fs::create_directory(dir / "Sub");
  writeFile(dir / "Sub" / "my,ed.ary", kEditText);
  writeFile(dir / "'set'.dat", "tab = 4\n");
  const ProcessResult result = runCustomizer("", dir.path(), {"sub/my,ed", "'set'"});
  EXPECT_EQ(result.out, "Sf-key: 188 bytes free\nFunction complete!!\n");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(readFile(dir / "Sub" / "my,ed.ary")[0x25FE], 0x03);
}

struct GivenNameCase : NamedCase {
  std::vector<std::string> args;
  std::string input;
  std::string out;
  std::string err;
  int status;
};

class GivenNames : public testing::TestWithParam<GivenNameCase> {};

// A name that is a file exactly as given is that file; "-" is standard input.
TEST_P(GivenNames, AreUsedAsGivenWhereAFileIsThere) {
  TempDir dir;
  fs::create_directory(dir / "sub");
  writeFile(dir / "sub" / "ed.ary", kEditText);
  writeFile(dir / "SET.DAT", "tab = 6\n");
  const ProcessResult result = runCustomizer(GetParam().input, dir.path(), GetParam().args);
  EXPECT_EQ(result.out, GetParam().out);
  EXPECT_EQ(result.err, GetParam().err);
  EXPECT_EQ(result.status, GetParam().status);
}

const std::string kOneLine =
    ": 1 setting line; the F keys take 0 of 80 bytes, the Sf keys 0 of 188; keys f1 to f10 and "
    "sf1 to sf10 will be empty\n";

INSTANTIATE_TEST_SUITE_P(
    Shell, GivenNames,
    testing::Values(
        GivenNameCase{"DashIsStandardInput", {"--check", "-"}, "tab = 4\n", "-" + kOneLine, "", 0},
        GivenNameCase{"DevFdAsASubstitutionGivesIt",
                      {"--check", "/dev/fd/0"},
                      "tab = 4\n",
                      "/dev/fd/0" + kOneLine,
                      "",
                      0},
        GivenNameCase{"ApplyFromStandardInput",
                      {"--keep-keys", "sub/ed.ary", "-"},
                      "tab = 4\n",
                      "Sf-key: 188 bytes free\nFunction complete!!\n",
                      "",
                      0},
        GivenNameCase{"AFileGivenAsItIsNamedAsGiven",
                      {"sub/ed.ary", "SET.DAT"},
                      "",
                      "",
                      "SET.DAT:1: error: tab takes 4 or 8: tab = 6\n",
                      255},
        GivenNameCase{"AMissingFileNamedAsGiven",
                      {"--diff", "sub/none", "set"},
                      "",
                      "",
                      "customizer: sub/none: No such file or directory\n",
                      2},
        GivenNameCase{
            "EchoedBytesCannotReachTheTerminal",
            {"--check", "-"},
            "f1 =\x1b]0;title\x07\x9b\n",
            "-:1: warning: bytes above &7F are shown by the editor as one character each "
            "of its DOS code page (UTF-8 \"\xC3\xA9\" is two there): f1 =^[]0;title^G\\x9B\n"
            "-: 1 setting line; the F keys take 12 of 80 bytes, the Sf keys 0 of 188; "
            "keys f2 to f10 and sf1 to sf10 will be empty\n",
            "",
            0}),
    kCaseName);

TEST(CheckAndShow, WriteTheirResultsWithTheLineEndsOfTheHost) {
  TempDir dir;
  writeFile(dir / "SET.DAT", "tab = 6\ninsert = 1\n");
  const ProcessResult checked = runCustomizer("", dir.path(), {"--check", "set"});
  EXPECT_EQ(checked.out,
            "set:1: error: tab takes 4 or 8: tab = 6\n"
            "set: 2 setting lines, 1 refused; the F keys take 0 of 80 bytes, the Sf keys 0 of "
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

// --diff's hunks are numbered as --show's lines, so that patch applies them to
// --show's output exactly, giving what --show says after the run.
TEST(DiffAndShow, PatchAppliesTheDiffToTheShownSettingsExactly) {
  TempDir dir;
  writeFile(dir / "ED.ARY", toText(makeEditFile(8)));
  writeFile(dir / "SET.DAT", "tab = 4\nwwrap = 72\nf1 =dir^M\nsf1 =exit\n");
  // The fixture holds a value that no line gives, which --show shows as a comment.
  ASSERT_NE(runCustomizer("", dir.path(), {"--show", "ed"}, false, (dir / "shown").string()).status,
            2);
  ASSERT_EQ(
      runCustomizer("", dir.path(), {"--diff", "ed", "set"}, false, (dir / "diff").string()).status,
      1);
  const std::string patch =
      "cd '" + dir.path().string() + "' && patch --force shown diff > patched.out 2>&1";
  EXPECT_EQ(std::system(patch.c_str()), 0) << readFile(dir / "patched.out");
  // Without "Hunk #1 succeeded at 3 (offset 1 line)."
  EXPECT_EQ(readFile(dir / "patched.out"), "patching file shown\n");
  ASSERT_EQ(runCustomizer("", dir.path(), {"ed", "set"}).status, 0);
  EXPECT_EQ(readFile(dir / "shown"), runCustomizer("", dir.path(), {"--show", "ed"}).out);
}

// "-" as --show's EDIT is standard input, read to its end and checked as an edit
// file is.
TEST(CheckAndShow, ShowsStandardInputForADash) {
  TempDir dir;
  writeFile(dir / "ED.ARY", kEditText);
  const ProcessResult named = runCustomizer("", dir.path(), {"--show", "ed"});
  const ProcessResult piped = runCustomizer(kEditText, dir.path(), {"--show", "-"});
  EXPECT_EQ(piped.out, "; -" + named.out.substr(named.out.find(',')));
  EXPECT_EQ(piped.err, "");
  EXPECT_EQ(piped.status, named.status);
  const ProcessResult shortInput = runCustomizer("tab = 4\n", dir.path(), {"--show", "-"});
  EXPECT_EQ(shortInput.out, "");
  EXPECT_EQ(shortInput.err,
            "customizer: -: not an edit file: it holds 8 bytes, an edit file 11009 (Data error "
            "0008)\n");
  EXPECT_EQ(shortInput.status, 2);
}

}  // namespace
