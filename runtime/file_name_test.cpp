/*
 * Checks the road from a name to an open file, one layer at a time. Two tables of cases pin the
 * strings that normaliseName and namesToTry return; FakeOpen then drives openFirstFound with
 * chosen results; the last table runs openNamedFile against a MemorySystem, where these layers
 * work together. The search tests compare the names tried as well as the outcome, because a
 * needless extra attempt could open a different file without any error.
 */
#include "runtime/file_name.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include "os/platform.h"
#include "runtime/error_trap.h"
#include "tests/memory_system.h"
#include "tests/test_cases.h"

namespace {

// One call of normaliseName: the first two fields go in, the last two are the result expected.
struct NameCase {
  std::string typed;
  std::string extension;
  std::string name;
  bool typedEmpty;
};

// GoogleTest picks this overload to print a failing case. The extension is left out, so both cases
// with an empty name show as [].
void PrintTo(const NameCase& c, std::ostream* os) {
  *os << '[' << c.typed << ']';
}

class NormaliseNameCases : public testing::TestWithParam<NameCase> {};

TEST_P(NormaliseNameCases, GivesTheNameToOpen) {
  const NormalisedName result = normaliseName(GetParam().typed, GetParam().extension);
  EXPECT_EQ(result.name, GetParam().name);
  EXPECT_EQ(result.typedEmpty, GetParam().typedEmpty);
}

// In \x82\x61\x62 the a follows a byte of 0x80 or more and stays, while the b follows the a and
// becomes \x42. 0x7F is just under that bound, so the a after it is upper-cased. In dir.d/ed the
// folder's dot is enough to keep the extension off.
INSTANTIATE_TEST_SUITE_P(
    Rule, NormaliseNameCases,
    testing::Values(NameCase{"ed", ".ARY", "ED.ARY", false},
                    NameCase{"ed.x", ".ARY", "ED.X", false},
                    NameCase{"..\\ed", ".ARY", "..\\ED", false},
                    NameCase{"dir.d/ed", ".ARY", "DIR.D/ED", false},
                    NameCase{"sub/Set", ".DAT", "SUB/SET.DAT", false},
                    NameCase{"ed.", ".ARY", "ED.", false}, NameCase{"", ".ARY", ".ARY", true},
                    NameCase{"", ".DAT", ".DAT", true},
                    NameCase{" a b ", ".DAT", " A B .DAT", false},
                    NameCase{"\x82\x61\x62", ".ARY", "\x82\x61\x42.ARY", false},
                    NameCase{"\x82\x82\x61", ".ARY", "\x82\x82\x61.ARY", false},
                    NameCase{"\x7F\x61", ".ARY", "\x7F\x41.ARY", false},
                    NameCase{"\xFFz{", ".ARY", "\xFFz{.ARY", false}));

struct TryCase : NamedCase {
  std::string normalised;
  std::vector<std::string> names;
};

class NamesToTryCases : public testing::TestWithParam<TryCase> {};

TEST_P(NamesToTryCases, ListTheNamesInOrder) {
  // Whole vectors are compared, so a missing, extra or misplaced name fails.
  EXPECT_EQ(namesToTry(GetParam().normalised, ".ARY"), GetParam().names);
}

// For ./ED the last component is ED, which has no dot, so ./ED.ARY follows. ED.X. loses just its
// final dot. SUB.D/ has an empty last component and SUB/.. one of dots alone, so neither gets a
// second name.
INSTANTIATE_TEST_SUITE_P(
    Rule, NamesToTryCases,
    testing::Values(TryCase{"WithTheExtensionAlready", "ED.ARY", {"ED.ARY"}},
                    TryCase{"AnExtensionOfItsOwn", "OLD.V2/ED.X", {"OLD.V2/ED.X"}},
                    TryCase{"DotSlash", "./ED", {"./ED", "./ED.ARY"}},
                    TryCase{"DotDotSlash", "../ED", {"../ED", "../ED.ARY"}},
                    TryCase{"ADotInAFolderName", "OLD.V2/ED", {"OLD.V2/ED", "OLD.V2/ED.ARY"}},
                    TryCase{"BackslashSeparates", "..\\ED", {"..\\ED", "..\\ED.ARY"}},
                    TryCase{"AFinalDot", "ED.", {"ED.", "ED"}},
                    TryCase{"AFinalDotInAFolder", "OLD.V2/ED.", {"OLD.V2/ED.", "OLD.V2/ED"}},
                    TryCase{"AFinalDotAfterAnExtension", "ED.X.", {"ED.X.", "ED.X"}},
                    TryCase{"AFolderEndingInASeparator", "SUB.D/", {"SUB.D/"}},
                    TryCase{"ThisFolder", ".", {"."}},
                    TryCase{"TheParentFolder", "SUB/..", {"SUB/.."}},
                    TryCase{"DotsAlone", "...", {"..."}}),
    kCaseName);

// A stand-in for an open: the names it finds, and the error for the others.
struct FakeOpen {
  std::vector<std::string> found;
  // Given for each name not in `found`: ENOENT lets the search go on, another number such as
  // EACCES ends it.
  int otherError = ENOENT;
  // Grows by one on each call, found or not, and so shows where the search stopped.
  std::vector<std::string> tried = {};

  struct Result {
    SystemError error;
  };
  Result operator()(const std::string& name) {
    tried.push_back(name);
    if (std::find(found.begin(), found.end(), name) != found.end()) return {};
    return {systemError(otherError)};
  }
};

TEST(OpenFirstFound, MovesOnOnlyWhileNothingIsFound) {
  const std::vector<std::string> names = {"./ED", "./ED.ARY"};
  FakeOpen first{{"./ED", "./ED.ARY"}};
  // openFirstFound takes its callable by value; std::ref makes it record into this object and not
  // into a copy, whose `tried` would be lost.
  EXPECT_EQ(openFirstFound(names, std::ref(first)).error.number(), 0);
  EXPECT_EQ(first.tried, std::vector<std::string>{"./ED"});
  FakeOpen second{{"./ED.ARY"}};
  EXPECT_EQ(openFirstFound(names, std::ref(second)).error.number(), 0);
  EXPECT_EQ(second.tried, names);
  FakeOpen none{{}};
  EXPECT_EQ(openFirstFound(names, std::ref(none)).error.number(), ENOENT);
  EXPECT_EQ(none.tried, names);
  // A name that exists but cannot be opened ends the search with its error.
  FakeOpen refused{{}, EACCES};
  EXPECT_EQ(openFirstFound(names, std::ref(refused)).error.number(), EACCES);
  EXPECT_EQ(refused.tried, std::vector<std::string>{"./ED"});
}

struct NamedFileCase : NamedCase {
  std::string fileName;
  NameForm form;
  const FileKind* kind;
  // The files there are, and the names the open tries, in order.
  std::vector<std::string> files;
  std::vector<std::string> opened;
  // The run-time error's letter when the file is not found; none when it is.
  char letter = 0;
};

class NamedFiles : public testing::TestWithParam<NamedFileCase> {};

TEST_P(NamedFiles, AreFoundByTheRulesOfTheirForm) {
  const NamedFileCase& c = GetParam();
  MemorySystem system;
  for (const std::string& file : c.files)
    system.files[file] = {};
  // Both wrong outcomes fail: a file found where a letter is expected trips the check after the
  // open, and an error where none is expected trips the letter check in the handler.
  try {
    const OwnedFile file = openNamedFile(system, c.fileName, c.form, *c.kind);
    EXPECT_EQ(c.letter, 0);
  } catch (const RuntimeError& error) {
    EXPECT_EQ(error.letter, c.letter);
    EXPECT_TRUE(error.cause.notFound());
  }
  // Attempts that found nothing are in this list too, in their order.
  EXPECT_EQ(system.opened, c.opened);
  // `file` left scope with the try block, so by now nothing may still be open.
  EXPECT_EQ(system.openFiles(), 0u);
}

// Stands in `files` to make standard input available, and in `opened` where it should be used; the
// typed dash case offers it and expects it untouched.
const std::string kStandardInput(MemorySystem::kStandardInput);

// For a given "set" with just SET.DAT present, the exact name is tried and missed, then the typed
// rules give SET.DAT, hence two entries in `opened`. An empty data name raises F before any open,
// so its list is empty although .DAT exists. The edit file takes no standard input, so a given "-"
// is tried as a file name and then as -.ARY.
INSTANTIATE_TEST_SUITE_P(
    Names, NamedFiles,
    testing::Values(
        NamedFileCase{"ATypedNameIsUpperCasedWithItsExtension",
                      "set",
                      NameForm::typed,
                      &kDataFile,
                      {"SET.DAT"},
                      {"SET.DAT"}},
        NamedFileCase{"AGivenNameThatIsAFileIsThatFile",
                      "set.dat",
                      NameForm::given,
                      &kDataFile,
                      {"set.dat", "SET.DAT"},
                      {"set.dat"}},
        NamedFileCase{"AGivenNameThatIsNoFileIsFoundAsATypedOne",
                      "set",
                      NameForm::given,
                      &kDataFile,
                      {"SET.DAT"},
                      {"set", "SET.DAT"}},
        NamedFileCase{"AGivenDashIsStandardInput",
                      "-",
                      NameForm::given,
                      &kDataFile,
                      {kStandardInput, "-.DAT"},
                      {kStandardInput}},
        NamedFileCase{"ATypedDashIsAName",
                      "-",
                      NameForm::typed,
                      &kDataFile,
                      {kStandardInput, "-.DAT"},
                      {"-.DAT"}},
        NamedFileCase{"ADashIsNoEditFilesStandardInput",
                      "-",
                      NameForm::given,
                      &kEditFile,
                      {kStandardInput, "-.ARY"},
                      {"-", "-.ARY"}},
        NamedFileCase{
            "AnEmptyDataNameNamesNoFile", "", NameForm::typed, &kDataFile, {".DAT"}, {}, 'F'},
        NamedFileCase{
            "AnEmptyGivenDataNameNamesNoFile", "", NameForm::given, &kDataFile, {".DAT"}, {}, 'F'},
        NamedFileCase{"AnEmptyEditNameIsTheExtensionAlone",
                      "",
                      NameForm::typed,
                      &kEditFile,
                      {".ARY"},
                      {".ARY"}},
        NamedFileCase{"AMissingEditFileIsRunTimeErrorE",
                      "ed",
                      NameForm::typed,
                      &kEditFile,
                      {},
                      {"ED.ARY"},
                      'E'},
        NamedFileCase{"AMissingDataFileIsRunTimeErrorF",
                      "set",
                      NameForm::given,
                      &kDataFile,
                      {},
                      {"set", "SET.DAT"},
                      'F'}),
    kCaseName);

}  // namespace
