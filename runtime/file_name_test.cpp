#include "runtime/file_name.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include "os/platform.h"
#include "tests/test_cases.h"

namespace {

struct NameCase {
  std::string typed;
  std::string extension;
  std::string name;
  bool typedEmpty;
};

void PrintTo(const NameCase& c, std::ostream* os) {
  *os << '[' << c.typed << ']';
}

class NormaliseNameCases : public testing::TestWithParam<NameCase> {};

TEST_P(NormaliseNameCases, GivesTheNameToOpen) {
  const NormalisedName result = normaliseName(GetParam().typed, GetParam().extension);
  EXPECT_EQ(result.name, GetParam().name);
  EXPECT_EQ(result.typedEmpty, GetParam().typedEmpty);
}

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
  EXPECT_EQ(namesToTry(GetParam().normalised, ".ARY"), GetParam().names);
}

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
  int otherError = ENOENT;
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

}  // namespace
