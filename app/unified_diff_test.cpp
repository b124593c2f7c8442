/*
 * Compares unifiedDiff's whole output with a table of expected hunks; the labels are fixed as a
 * and b, so the cases leave them out.
 */
#include "app/unified_diff.h"

#include <gtest/gtest.h>

#include "tests/test_cases.h"

namespace {

struct DiffCase : NamedCase {
  std::vector<std::string> from;
  std::vector<std::string> to;
  std::string diff;  // after the two label lines; nothing when empty
};

class UnifiedDiff : public testing::TestWithParam<DiffCase> {};

TEST_P(UnifiedDiff, WritesTheChangedRunsWithoutContext) {
  const std::string diff = unifiedDiff(GetParam().from, GetParam().to, "a", "b", "\n");
  // Equal lists must give no label lines either.
  EXPECT_EQ(diff, GetParam().diff.empty() ? "" : "--- a\n+++ b\n" + GetParam().diff);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, UnifiedDiff,
    testing::Values(
        DiffCase{"Equal", {"x", "y"}, {"x", "y"}, ""}, DiffCase{"BothEmpty", {}, {}, ""},
        DiffCase{"OneLineChanged", {"x", "y", "z"}, {"x", "Y", "z"}, "@@ -2 +2 @@\n-y\n+Y\n"},
        DiffCase{"LinesGoAtTheEnd",
                 {"x", "f1 =dir^M", "f2 =cls"},
                 {"x"},
                 "@@ -2,2 +1,0 @@\n-f1 =dir^M\n-f2 =cls\n"},
        DiffCase{"LinesComeAtTheStart", {"x"}, {"w", "x"}, "@@ -0,0 +1 @@\n+w\n"},
        DiffCase{"TwoRuns",
                 {"a", "b", "c", "d"},
                 {"A", "b", "c", "D", "e"},
                 "@@ -1 +1 @@\n-a\n+A\n@@ -4 +4,2 @@\n-d\n+D\n+e\n"}),
    kCaseName);

}  // namespace
