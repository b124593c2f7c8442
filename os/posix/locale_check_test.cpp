/*
 * Checks localeNameUsesUtf8 against a table of literal names, so the results do not depend on the
 * environment the tests run in.
 */
#include "os/posix/locale_check.h"

#include <gtest/gtest.h>

#include "tests/test_cases.h"

namespace {

struct LocaleCase : NamedCase {
  const char* locale;
  bool utf8;
};

class LocaleNameCases : public testing::TestWithParam<LocaleCase> {};

TEST_P(LocaleNameCases, SayWhetherTheCodesetIsUtf8) {
  EXPECT_EQ(localeNameUsesUtf8(GetParam().locale), GetParam().utf8);
}

// Names without a dot end at the parser's first check, which is why "de_DE@euro" is false in spite
// of its modifier. "de_DE.ISO-8859-1" gets as far as the comparison, as "iso88591", and fails
// there.
INSTANTIATE_TEST_SUITE_P(Names, LocaleNameCases,
                         testing::Values(LocaleCase{"WithHyphen", "de_DE.UTF-8", true},
                                         LocaleCase{"LowerCaseWithoutHyphen", "C.utf8", true},
                                         LocaleCase{"WithModifier", "sr_RS.UTF-8@latin", true},
                                         LocaleCase{"NoCodeset", "en_US", false},
                                         LocaleCase{"PlainC", "C", false},
                                         LocaleCase{"POSIX", "POSIX", false},
                                         LocaleCase{"Latin1", "de_DE.ISO-8859-1", false},
                                         LocaleCase{"ModifierWithoutCodeset", "de_DE@euro", false},
                                         LocaleCase{"Empty", "", false}),
                         kCaseName);

}  // namespace
