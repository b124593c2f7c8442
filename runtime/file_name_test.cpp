#include "runtime/file_name.h"

#include <gtest/gtest.h>

#include <string>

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

}  // namespace
