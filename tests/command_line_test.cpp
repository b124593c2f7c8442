// The command line: --help, --version, and arguments the program does not know.
#include <gtest/gtest.h>

#include "tests/process_runner.h"
#include "tests/test_cases.h"

namespace {

struct ArgumentCase : NamedCase {
  std::vector<std::string> args;
  std::string outStart;
  std::string err;
  int status;
};

const std::string kUsage = "usage: customizer [--help | --version]\n";

class Arguments : public testing::TestWithParam<ArgumentCase> {};

TEST_P(Arguments, PrintTheirTextAndEnd) {
  TempDir dir;
  // An answer is waiting, so a run that fell through to the dialogue would show.
  const ProcessResult result = runCustomizer("ed\nset\n", dir.path(), GetParam().args);
  EXPECT_TRUE(result.out.starts_with(GetParam().outStart)) << result.out;
  if (GetParam().outStart.empty()) {
    EXPECT_EQ(result.out, "");
  }
  EXPECT_EQ(result.err, GetParam().err);
  EXPECT_EQ(result.status, GetParam().status);
}

INSTANTIATE_TEST_SUITE_P(
    CommandLine, Arguments,
    testing::Values(
        ArgumentCase{"Help", {"--help"}, kUsage + "\nCustomises an installed copy", "", 0},
        ArgumentCase{"Version", {"--version"}, "customizer " CUSTOMIZER_VERSION "\n", "", 0},
        ArgumentCase{"UnknownOption", {"-x"}, "", kUsage, 2},
        ArgumentCase{"AName", {"ed.ary"}, "", kUsage, 2},
        ArgumentCase{"TwoOptions", {"--help", "--version"}, "", kUsage, 2},
        ArgumentCase{"EmptyArgument", {""}, "", kUsage, 2}),
    kCaseName);

}  // namespace
