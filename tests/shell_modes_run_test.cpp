// The shell modes as processes on a real file system: apply shows the run's
// messages without the dialogue and ends as the run does; names given as
// arguments are found as typed names are; --show's output, applied, reproduces.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <sstream>
#include <utility>

#include "customizer/edit_image.h"
#include "customizer/keyword_table.h"
#include "os/platform.h"
#include "tests/edit_file_fixture.h"
#include "tests/process_runner.h"
#include "tests/test_cases.h"

namespace fs = std::filesystem;

namespace {

// Its key areas hold bytes that are not key strings, and a run counts them as text: applying "tab
// = 4" alone to it ends with 255, as the case AreasOfOtherBytesAreText expects. A test that wants
// such a run to succeed has to pass --keep-keys or --clear-keys, or name keys of both areas.
const std::string kEditText = toText(makeEditFile(7));

// The cases fill this by position, the case name going to the base. A new member belongs at the
// end with a default, like the two last ones, or the values of the existing cases shift. An empty
// editFile or dataFile means that the file is not created at all, so a case cannot ask for a file
// of no bytes.
struct ApplyCase : NamedCase {
  std::string editFile;
  std::string dataFile;
  std::string out;
  std::string err;
  int status;
  // Given before the names.
  std::vector<std::string> options = {};
  // The F-key area afterwards, from its start, where the case says.
  std::string fKeys = {};
};

class Apply : public testing::TestWithParam<ApplyCase> {};

// The files are upper-case with extensions while the arguments are "ed" and "set", so each case
// also goes through the name search. Messages are expected to carry the names as typed, which is
// why the expected texts begin with "set:" and not "SET.DAT:".
TEST_P(Apply, ReportsOnStandardErrorAndEndsAsTheRunDoes) {
  TempDir dir;
  if (!GetParam().editFile.empty()) writeFile(dir / "ED.ARY", GetParam().editFile);
  if (!GetParam().dataFile.empty()) writeFile(dir / "SET.DAT", GetParam().dataFile);
  std::vector<std::string> args = GetParam().options;
  // Options come first and the names last, edit file before data file. The expected messages have
  // these two names written into them, so changing the arguments here means changing the texts of
  // the cases too.
  args.insert(args.end(), {"ed", "set"});
  const ProcessResult result = runCustomizer("", dir.path(), args, true);
  EXPECT_EQ(result.out, GetParam().out);
  EXPECT_EQ(result.err, GetParam().err);
  EXPECT_EQ(result.status, GetParam().status);
  const std::string after = readFile(dir / "ED.ARY");
  if (result.status == 0) {
    // A run that ends with 0 must have changed something, so a case that expects success needs
    // settings that differ from what its edit file already holds.
    EXPECT_NE(after, GetParam().editFile);
    // The list holds the offsets of changed bytes that belong to no known field. Comparing with an
    // empty list, rather than testing for emptiness, makes a failure print the offsets.
    EXPECT_EQ(changesOutsideFieldMap(toBytes(GetParam().editFile), toBytes(after)),
              std::vector<std::size_t>{});
    const std::string& fKeys = GetParam().fKeys;
    if (!fKeys.empty()) {
      // Compares only as many bytes as the case gives, from the start of the area. The NULs at the
      // end of an expected string therefore matter: they show that nothing of a longer old string
      // is left behind the last key.
      EXPECT_EQ(after.substr(field::fKeys.offset, fKeys.size()), fKeys);
    }
  } else {
    // Any other status promises an untouched edit file, --diff included. In the case NoEditFile
    // both sides are empty, which needs readFile to give an empty string for a file that is not
    // there.
    EXPECT_EQ(after, GetParam().editFile);
  }
}

// An edit file whose key areas hold three F-key strings and one Sf-key string.
std::string editFileWithKeys() {
  // The strings lie end to end, each closed by a NUL, and a key's number is its string's place in
  // the row. The explicit lengths keep the NULs inside the literals. The first takes 12 bytes, up
  // to the "r" of "ver", and the zeros that follow close that string: 12 + 68 = 80, the whole
  // F-key area. The second is 5 + 183 = 188, the whole Sf-key area, so no fixture byte remains in
  // either.
  Bytes edit = makeEditFile(7);
  const std::string fKeys = std::string("dir\r\0cls\0ver\0", 12) + std::string(68, '\0');
  const std::string sfKeys = std::string("exit\0", 5) + std::string(183, '\0');
  std::copy(fKeys.begin(), fKeys.end(), edit.begin() + field::fKeys.offset);
  std::copy(sfKeys.begin(), sfKeys.end(), edit.begin() + field::sfKeys.offset);
  return toText(edit);
}

// Fits only a run that leaves one Sf string of one character: "x" and its NUL take 2 of 188 bytes.
const std::string kComplete = "Sf-key: 186 bytes free\nFunction complete!!\n";
// The second half of the message for keys that would be lost. The cases put the line that lists
// those keys in front of it.
const std::string kWaysOn =
    "customizer: ed: --keep-keys keeps every key that set does not name, --clear-keys empties "
    "them\n";
// Taken from the system, so that the expected message has the host's own wording for a missing
// file.
const std::string kNotFound = systemError(ENOENT).text();

// Free bytes are what the Sf strings leave of 188, each counted with its NUL: "x " leaves 185, a
// kept "exit" leaves 183. A key named with nothing after "=" still costs its NUL, hence 187 in
// EveryKeyNamed against 188 after --clear-keys. The same NUL keeps "ver" in third place when f2 is
// emptied. Refused lines and keys that would be lost end with 255, contents that cannot be used
// with 251, a missing file with 2; --diff turns the 255 for lost keys into 2. The data error of
// ShortEditFile is its size in hex: 11008 is 2B00.
INSTANTIATE_TEST_SUITE_P(
    Runs, Apply,
    testing::Values(
        ApplyCase{"Accepted",
                  editFileWithKeys(),
                  "tab = 4\nf1 =x\nsf1 =x\n",
                  kComplete,
                  "",
                  0,
                  {"--clear-keys"}},
        ApplyCase{"ErrorLines", kEditText, "tab = 6\ninsert = 1\nwwrap=72\n", "",
                  "set:1: error: tab takes 4 or 8: tab = 6\n"
                  "set:3: error: no separator before \"=\", so the keyword is \"wwrap=72\": "
                  "wwrap=72\n",
                  255},
        ApplyCase{"Warnings",
                  editFileWithKeys(),
                  "tab = 8x\nf1 =x\nsf1 =x \n",
                  "Sf-key: 185 bytes free\nFunction complete!!\n",
                  "set:1: warning: only the first character is read: \"8x\" sets 8: tab = 8x\n"
                  "set:3: warning: the key string ends in blanks: sf1 =x \n",
                  0,
                  {"--clear-keys"}},
        ApplyCase{"LostKeys", editFileWithKeys(), "tab = 4\n", "",
                  "customizer: ed: f1, f2, f3 and sf1 hold text that set does not name\n" + kWaysOn,
                  255},
        ApplyCase{"LostKeysAfterTheLastKeyLine", editFileWithKeys(), "f1 =new^M\nsf1 =exit\n", "",
                  "customizer: ed: f2 and f3 hold text that set does not name\n" + kWaysOn, 255},
        ApplyCase{"LostKeyOfOneArea", editFileWithKeys(), "f1 =a\nf2 =b\nf3 =\n", "",
                  "customizer: ed: sf1 holds text that set does not name\n" + kWaysOn, 255},
        ApplyCase{"EveryKeyNamed", editFileWithKeys(), "f1 =a\nf2 =b\nf3 =\nsf1 =\n",
                  "Sf-key: 187 bytes free\nFunction complete!!\n", "", 0},
        ApplyCase{"AreasOfOtherBytesAreText", kEditText, "tab = 4\n", "",
                  "customizer: ed: the F-key area and the Sf-key area hold text that set does "
                  "not name\n" +
                      kWaysOn,
                  255},
        ApplyCase{"ClearKeysEmptiesThem",
                  editFileWithKeys(),
                  "tab = 4\n",
                  "Sf-key: 188 bytes free\nFunction complete!!\n",
                  "",
                  0,
                  {"--clear-keys"}},
        ApplyCase{"KeepKeysKeepsThem",
                  editFileWithKeys(),
                  "tab = 4\n",
                  "Sf-key: 183 bytes free\nFunction complete!!\n",
                  "",
                  0,
                  {"--keep-keys"}},
        ApplyCase{"KeepKeysChangesOneKey",
                  editFileWithKeys(),
                  "f2 =x^M\n",
                  "Sf-key: 183 bytes free\nFunction complete!!\n",
                  "",
                  0,
                  {"--keep-keys"},
                  std::string("dir\r\0x\r\0ver\0\0", 14)},
        ApplyCase{"KeepKeysTakesKeysOutOfOrder",
                  editFileWithKeys(),
                  "f3 =c\nf1 =a\n",
                  "Sf-key: 183 bytes free\nFunction complete!!\n",
                  "",
                  0,
                  {"--keep-keys"},
                  std::string("a\0cls\0c\0\0", 10)},
        ApplyCase{"KeepKeysEmptiesAKeyGivenEmpty",
                  editFileWithKeys(),
                  "f2 =\n",
                  "Sf-key: 183 bytes free\nFunction complete!!\n",
                  "",
                  0,
                  {"--keep-keys"},
                  std::string("dir\r\0\0ver\0\0", 11)},
        ApplyCase{"DiffGivesApplysVerdict",
                  editFileWithKeys(),
                  "tab = 4\n",
                  "",
                  "customizer: ed: f1, f2, f3 and sf1 hold text that set does not name\n" + kWaysOn,
                  2,
                  {"--diff"}},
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

// The comma and the quotes are legal in file names, and an argument must not be split or stripped
// at them. The directory is "Sub" and the argument says "sub", so the search has to ignore case in
// the directory part as well as supply the extensions.
TEST(ArgumentNames, AreTakenWholeAndFoundAsTypedNames) {
  TempDir dir;
  fs::create_directory(dir / "Sub");
  writeFile(dir / "Sub" / "my,ed.ary", kEditText);
  writeFile(dir / "'set'.dat", "tab = 4\n");
  // --clear-keys is needed because the key areas of this edit file count as text that the data
  // file does not name. It also explains the 188 free bytes.
  const ProcessResult result =
      runCustomizer("", dir.path(), {"--clear-keys", "sub/my,ed", "'set'"});
  EXPECT_EQ(result.out, "Sf-key: 188 bytes free\nFunction complete!!\n");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(readFile(dir / "Sub" / "my,ed.ary")[0x25FE], 0x03);
}

// args is the whole command line here, options and names together, and input is what the process
// gets on standard input. Cases that read only files leave input empty.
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

// Starts at the colon so that a case can put the name it passed in front, "-" or "/dev/fd/0". The
// counts are 0 because the one line sets tab and names no key.
const std::string kOneLine =
    ": 1 setting line; the F keys take 0 of 80 bytes, the Sf keys 0 of 188; keys f1 to f10 and "
    "sf1 to sf10 will be empty\n";

// With --check the findings are results and go to standard output, so the last case expects its
// warning there and nothing on standard error. That case also fixes how bytes are echoed: ESC as
// "^[", BEL as "^G", byte 9B as "\x9B", never raw. Its key string is 11 bytes, and the NUL makes
// the 12 reported. AFileGivenAsItIsNamedAsGiven needs no key option, since a refused line ends the
// run before the keys are looked at.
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

// No edit file is created: --check has to manage with the data file alone. A refused line gives
// status 1 here, where applying the same file would give 255.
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

  // The last argument is the file that standard output goes to, in place of the shell's ">". The
  // second run then gets that file by its full name.
  const ProcessResult shown =
      runCustomizer("", dir.path(), {"--show", "ed"}, false, (dir / "shown.dat").string());
  EXPECT_EQ(shown.status, 0);
  EXPECT_EQ(runCustomizer("", dir.path(), {"other", "shown.dat"}).status, 0);

  const Bytes edit = toBytes(readFile(dir / "ED.ARY"));
  const Bytes other = toBytes(readFile(dir / "OTHER.ARY"));
  // Compares the fields one by one and prints the offset of one that differs, which tells the
  // maintainer which setting was lost on the way.
  for (const Field& place : kFieldMap) {
    EXPECT_TRUE(std::equal(edit.begin() + place.offset, edit.begin() + place.end(),
                           other.begin() + place.offset))
        << place.offset;
  }
  // The other direction: outside the fields the second file must still be what its own seed gave,
  // so nothing but settings was carried over.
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
  // Status 1 means that there are differences, as with the diff tool. A 0 would leave an empty
  // patch and make the rest of the test meaningless.
  ASSERT_EQ(
      runCustomizer("", dir.path(), {"--diff", "ed", "set"}, false, (dir / "diff").string()).status,
      1);
  // Naming both files on the command line makes patch ignore the names in the diff's header, and
  // --force keeps it from stopping to ask a question. Its output is kept in a file because the
  // next check reads it.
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
  // The first line is a comment that begins "; ed,". Cutting at the first comma and putting "; -"
  // in front gives the text expected for standard input.
  EXPECT_EQ(piped.out, "; -" + named.out.substr(named.out.find(',')));
  EXPECT_EQ(piped.err, "");
  EXPECT_EQ(piped.status, named.status);
  // The 8 bytes of this line stand for a file of the wrong size, and the data error gives that
  // size in hex. The status is 2, where applying to such a file gives 251.
  const ProcessResult shortInput = runCustomizer("tab = 4\n", dir.path(), {"--show", "-"});
  EXPECT_EQ(shortInput.out, "");
  EXPECT_EQ(shortInput.err,
            "customizer: -: not an edit file: it holds 8 bytes, an edit file 11009 (Data error "
            "0008)\n");
  EXPECT_EQ(shortInput.status, 2);
}

}  // namespace

namespace {

// What --get prints of `keyword` in the edit file of `dir`, and its status.
ProcessResult get(const TempDir& dir, const std::string& keyword) {
  return runCustomizer("", dir.path(), {"--get", keyword, "ed"});
}

// --get of every keyword gives the line of --show, or its comment as the reason.
TEST(Get, GivesEachSettingAsShowDoes) {
  TempDir dir;
  writeFile(dir / "ED.ARY", editFileWithKeys());
  const std::string shown = runCustomizer("", dir.path(), {"--show", "ed"}).out;
  for (const KeywordRow& row : keywordTable()) {
    // Key rows are left to the GetKeys cases, which spell out single keys such as f1.
    if (row.kind == KeywordKind::keys) continue;
    SCOPED_TRACE(row.name);
    const ProcessResult result = get(dir, std::string(row.name));
    // The leading line feed ties the match to the start of a line. It cannot miss the first line
    // of a setting, because the output opens with the comment that names the file.
    const std::string comment = "\n; " + std::string(row.name) + ": ";
    if (const std::size_t at = shown.find(comment); at != std::string::npos) {
      const std::size_t end = shown.find('\n', at + 1);
      // Skips the line feed, ";" and blank, and takes the rest with its own line feed. With at =
      // 10 and end = 30 that is 18 characters, positions 13 to 30.
      EXPECT_EQ(result.err, "customizer: ed: " + shown.substr(at + 3, end - at - 2));
      EXPECT_EQ(result.out, "");
      EXPECT_EQ(result.status, 1);
    } else {
      // An empty output would pass this search, as it would look for a bare line feed; the check
      // of the keyword after it rules that out.
      EXPECT_NE(shown.find("\n" + result.out), std::string::npos) << result.out;
      EXPECT_TRUE(result.out.starts_with(std::string(row.name) + " = ")) << result.out;
      EXPECT_EQ(result.status, 0);
    }
  }
}

struct GetCase : NamedCase {
  std::string keyword;
  std::string out;
  std::string err;
  int status;
};

class GetKeys : public testing::TestWithParam<GetCase> {};

// The edit file is the one with four known keys plus a fifth string, so that a key can be present,
// empty or impossible to write as a line.
TEST_P(GetKeys, GiveTheKeyOrAReason) {
  TempDir dir;
  Bytes edit = toBytes(editFileWithKeys());
  const std::string caret = std::string("a^b\0", 4);  // no line can write a "^" inside
  // Offset 5 is just past "exit" and its NUL, which makes the new string sf2. The bytes after it
  // are still zero, so the later Sf keys stay empty.
  std::copy(caret.begin(), caret.end(), edit.begin() + field::sfKeys.offset + 5);
  writeFile(dir / "ED.ARY", toText(edit));
  const ProcessResult result = get(dir, GetParam().keyword);
  EXPECT_EQ(result.out, GetParam().out);
  EXPECT_EQ(result.err, GetParam().err);
  EXPECT_EQ(result.status, GetParam().status);
}

// Status 1 says that the key exists but no line can give its string; 2 says that the keyword is
// not one at all. An empty key is a normal answer with status 0. f0 is accepted as another name
// for the tenth key, and the answer uses f10.
INSTANTIATE_TEST_SUITE_P(
    Shell, GetKeys,
    testing::Values(
        GetCase{"AKeyString", "f1", "f1 =dir^M\n", "", 0},
        GetCase{"AnEmptyKey", "f7", "f7 =\n", "", 0}, GetCase{"KeyTenAsF0", "f0", "f10 =\n", "", 0},
        GetCase{"AnSfKey", "sf1", "sf1 =exit\n", "", 0},
        GetCase{"AStringNoLineCanWrite", "sf2", "",
                "customizer: ed: sf2: the string holds \"^\" before its end, which no line can "
                "write; it is left empty here\n",
                1},
        GetCase{"NoKeyword", "tabb", "",
                "customizer: --get takes a keyword of the data file, and \"tabb\" is none; --help "
                "lists them\n",
                2},
        GetCase{"NotAKey", "f11", "",
                "customizer: --get takes a keyword of the data file, and \"f11\" is none; --help "
                "lists them\n",
                2}),
    kCaseName);

// An empty after has a meaning of its own: the case expects the edit file to stay byte for byte as
// it was. A case that changes something must therefore list it here, or it fails.
struct SetCase : NamedCase {
  std::vector<std::string> args;  // before the edit file's name
  std::string out;
  std::string err;
  int status;
  // What --get says afterwards, keyword and line.
  std::vector<std::pair<std::string, std::string>> after = {};
};

class Set : public testing::TestWithParam<SetCase> {};

// --set changes what its lines name and keeps every other setting and key.
TEST_P(Set, ChangesWhatItNamesAndNothingElse) {
  const SetCase& c = GetParam();
  TempDir dir;
  const std::string before = editFileWithKeys();
  writeFile(dir / "ED.ARY", before);
  std::vector<std::string> args = c.args;
  args.push_back("ed");
  const ProcessResult result = runCustomizer("", dir.path(), args);
  EXPECT_EQ(result.out, c.out);
  EXPECT_EQ(result.err, c.err);
  EXPECT_EQ(result.status, c.status);
  // Taken by the refused cases and by --diff, which ends with its own status and writes nothing to
  // the edit file.
  if (c.after.empty()) {
    EXPECT_EQ(readFile(dir / "ED.ARY"), before);
    return;
  }
  for (const auto& [keyword, line] : c.after)
    EXPECT_EQ(get(dir, keyword).out, line + "\n") << keyword;
  // What the lines do not name is as it was.
  TempDir other;
  // The old contents go into a second directory because the run has already changed the first.
  // Both copies are called ED.ARY, so the two --show outputs use the same name.
  writeFile(other / "ED.ARY", before);
  const std::string shownBefore = runCustomizer("", other.path(), {"--show", "ed"}).out;
  const std::string shownAfter = runCustomizer("", dir.path(), {"--show", "ed"}).out;
  std::istringstream lines(shownBefore);
  for (std::string line; std::getline(lines, line);) {
    // A setting may be shown as a line or as a comment giving a reason, so both forms are
    // recognised. The blank, "=" or ":" after the keyword is part of the match: without it "f1"
    // would also excuse a change to f10.
    const bool named = std::any_of(c.after.begin(), c.after.end(), [&](const auto& each) {
      return line.starts_with(each.first + " ") || line.starts_with(each.first + "=") ||
             line.starts_with("; " + each.first + ":");
    });
    if (!named && !line.starts_with("; ed")) {
      EXPECT_NE(shownAfter.find(line + "\n"), std::string::npos) << line;
    }
  }
}

// The 183 shows that --set kept the key strings without being told to: "exit" and its NUL still
// take 5 of the 188 bytes.
const std::string kSetDone = "Sf-key: 183 bytes free\nFunction complete!!\n";

// Each --set counts as one line of a data file, so the second one is reported as "--set:2". In
// "--set=f5 =x" the first "=" ends the option and the rest is the line. SeveralLines empties sf1,
// which leaves its NUL and so 187 bytes free. The hunk in WithDiff is numbered 13 because f2 is on
// that line of --show's output.
INSTANTIATE_TEST_SUITE_P(
    Shell, Set,
    testing::Values(
        SetCase{"OneSetting", {"--set", "tab = 4"}, kSetDone, "", 0, {{"tab", "tab = 4"}}},
        SetCase{"OneKey", {"--set", "f2 =dir^M"}, kSetDone, "", 0, {{"f2", "f2 =dir^M"}}},
        SetCase{"SeveralLines",
                {"--set", "wwrap = 72", "--set=f5 =x", "--set", "sf1 ="},
                "Sf-key: 187 bytes free\nFunction complete!!\n",
                "",
                0,
                {{"wwrap", "wwrap = 72"}, {"f5", "f5 =x"}, {"sf1", "sf1 ="}}},
        SetCase{"ARefusedLine",
                {"--set", "tab = 5"},
                "",
                "--set:1: error: tab takes 4 or 8: tab = 5\n",
                255},
        SetCase{"ASecondLineRefused",
                {"--set", "tab = 4", "--set", "bogus = 1"},
                "",
                "--set:2: error: unknown keyword \"bogus\": bogus = 1\n",
                255},
        SetCase{"OnlyAComment",
                {"--set", "; tab = 4"},
                "",
                "--set: error: no setting line, only blank lines and comments (Data error FFFF)\n",
                251},
        SetCase{"WithDiff",
                {"--diff", "--set", "f2 =x"},
                "--- ed\n+++ ed after --set\n@@ -13 +13 @@\n-f2 =cls\n+f2 =x\n",
                "",
                1}),
    kCaseName);

// A plain test may share the name with the fixture class above, since the parameterised cases are
// registered under Shell/Set.
TEST(Set, WithABackupKeepsTheOldContents) {
  TempDir dir;
  const std::string before = editFileWithKeys();
  writeFile(dir / "ED.ARY", before);
  const ProcessResult result =
      runCustomizer("", dir.path(), {"--backup=.old", "--set", "tab = 8", "ed"});
  EXPECT_EQ(result.status, 0) << result.err;
  // The suffix is added to the full name found on disk, ED.ARY, not to the "ed" that was typed.
  EXPECT_EQ(readFile(dir / "ED.ARY.old"), before);
  EXPECT_EQ(get(dir, "tab").out, "tab = 8\n");
}

}  // namespace
