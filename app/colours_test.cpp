/*
 * Checks colouring at three levels: the functions that paint one line, the stream that applies
 * them as text is written, and the command line's choice of whether to colour at all. The last
 * level runs whole commands against a system held in memory and looks for the escape sequence in
 * what they print.
 */
#include "app/colours.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <sstream>

#include "app/coloured_stream.h"
#include "app/command_line.h"
#include "tests/edit_file_fixture.h"
#include "tests/memory_system.h"
#include "tests/test_cases.h"

namespace {

TEST(Colours, PaintADiffAsDiffDoes) {
  EXPECT_EQ(colouredDiffLine("--- ed"), "\x1b[1m--- ed\x1b[m");
  EXPECT_EQ(colouredDiffLine("+++ ed after set"), "\x1b[1m+++ ed after set\x1b[m");
  EXPECT_EQ(colouredDiffLine("@@ -2 +2 @@"), "\x1b[36m@@ -2 +2 @@\x1b[m");
  EXPECT_EQ(colouredDiffLine("-tab = 8"), "\x1b[31m-tab = 8\x1b[m");
  EXPECT_EQ(colouredDiffLine("+tab = 4"), "\x1b[32m+tab = 4\x1b[m");
}

TEST(Colours, PaintTheKindAndThePlaceOfADiagnosticAsGccDoes) {
  EXPECT_EQ(colouredDiagnostic("set:1: error: tab takes 4 or 8: tab = 6"),
            "\x1b[1mset:1\x1b[m: \x1b[1;31merror:\x1b[m tab takes 4 or 8: tab = 6");
  // Only the first: the echoed line may hold the same words.
  EXPECT_EQ(colouredDiagnostic("ed: warning: x: warning: y"),
            "\x1b[1med\x1b[m: \x1b[1;35mwarning:\x1b[m x: warning: y");
  // No kind stands between colons here, so the line must come back unchanged.
  EXPECT_EQ(colouredDiagnostic("set: 1 setting line"), "set: 1 setting line");
}

TEST(ColouredStream, ColoursEachLineAndKeepsItsLineEnd) {
  std::ostringstream target;
  {
    ColouredStream stream(target, colouredDiffLine);
    stream << "-a\n+b\r\n+c";
    // The flush passes on the two ended lines but not "+c", which waits for the end of the block,
    // where the stream is destroyed.
    stream.flush();
    EXPECT_EQ(target.str(), "\x1b[31m-a\x1b[m\n\x1b[32m+b\x1b[m\r\n");
  }
  EXPECT_EQ(target.str(), "\x1b[31m-a\x1b[m\n\x1b[32m+b\x1b[m\r\n\x1b[32m+c\x1b[m");
}

TEST(ColouredStream, FailsWhereItsTargetFails) {
  std::ostringstream target;
  // The target is broken from the start, so the stream must take the failure over from its
  // buffer's results.
  target.setstate(std::ios::badbit);
  ColouredStream stream(target, colouredDiffLine);
  stream << "-a\n" << std::flush;
  EXPECT_FALSE(stream);
}

// Sets NO_COLOR, or removes it.
void setNoColour(bool set) {
#ifdef _WIN32
  // On Windows an empty value removes the variable.
  _putenv_s("NO_COLOR", set ? "1" : "");
#else
  if (set) {
    setenv("NO_COLOR", "1", 1);
  } else {
    unsetenv("NO_COLOR");
  }
#endif
}

struct ColourCase : NamedCase {
  std::string when;  // --color's argument, none for no option
  bool terminal;
  bool noColour;  // NO_COLOR is set
  bool coloured;
};

class ColourChoices : public testing::TestWithParam<ColourCase> {};

// --check's diagnostics on standard output, and apply's on standard error.
TEST_P(ColourChoices, ColourAtATerminalOrWhenAskedUnlessNoColourIsSet) {
  const ColourCase& c = GetParam();
  // Set or removed for each case, so that the environment the tests are started in does not decide
  // the result.
  setNoColour(c.noColour);
  for (const bool check : {true, false}) {
    MemorySystem system;
    system.terminalConsole = system.terminalErrors = c.terminal;
    system.files["ED.ARY"] = makeEditFile();
    // A value that the tab setting refuses, which gives both forms an error to print.
    system.files["SET.DAT"] = {'t', 'a', 'b', ' ', '=', ' ', '6', '\n'};
    std::vector<std::string> args = {check ? "--check" : "ed", "set"};
    if (!c.when.empty()) args.insert(args.begin(), c.when);
    std::ostringstream out, err;
    runCommandLine(parseCommandLine(args), system, out, err);
    const std::string diagnostics = check ? out.str() : err.str();
    EXPECT_EQ(diagnostics.find("\x1b[1;31merror:") != std::string::npos, c.coloured) << diagnostics;
  }
  // Leaves the variable removed for whatever test runs next in this process.
  setNoColour(false);
}

INSTANTIATE_TEST_SUITE_P(
    Colours, ColourChoices,
    testing::Values(ColourCase{"NotAtATerminal", "", false, false, false},
                    ColourCase{"AtATerminal", "", true, false, true},
                    ColourCase{"AtATerminalWithNoColour", "", true, true, false},
                    ColourCase{"AutoAtATerminal", "--color=auto", true, false, true},
                    ColourCase{"BareOptionIsAuto", "--color", false, false, false},
                    ColourCase{"Always", "--color=always", false, false, true},
                    ColourCase{"AlwaysWithNoColour", "--color=always", false, true, true},
                    ColourCase{"Never", "--color=never", true, false, false}),
    kCaseName);

}  // namespace
