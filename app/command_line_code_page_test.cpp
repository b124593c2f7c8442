// The code page of a command line: from the option or from CUSTOMIZER_CODEPAGE,
// and a code page that the system cannot convert.
#include <gtest/gtest.h>

#include <sstream>

#include "app/command_line.h"
#include "tests/edit_file_fixture.h"
#include "tests/memory_system.h"

namespace {

// An option beats the environment: with -C 437 and 866 in the variable, the parse gives 437. An
// empty variable counts as none. The dialogue ignores a valid value, and --help passes over even a
// bad one without a complaint.
TEST(CommandLineCodePage, ComesFromTheOptionElseFromTheEnvironment) {
  const struct {
    std::vector<std::string> args;
    std::optional<std::string> environment;
    int codePage;  // 0: none
    std::string complaint = "";
  } cases[] = {
      {{"ed", "set"}, std::nullopt, 0},
      {{"ed", "set"}, "cp866", 866},
      {{"--check", "set"}, "850", 850},
      {{"--show", "ed"}, "SJIS", 932},
      {{"-C", "437", "ed", "set"}, "866", 437},
      {{"ed", "set"}, "", 0},
      // The dialogue never converts, and --help needs no code page.
      {{}, "437", 0},
      {{"--help"}, "nonsense", 0},
      {{"ed", "set"},
       "latin1",
       0,
       "CUSTOMIZER_CODEPAGE holds 'latin1', which is no code page; --codepage=list lists them"},
  };
  for (const auto& c : cases) {
    const CommandLine command = parseCommandLine(c.args, c.environment);
    EXPECT_EQ(command.complaint, c.complaint) << c.environment.value_or("(none)");
    // A null codePage is read as 0, so one integer covers both outcomes; the latin1 case thus also
    // checks that a bad value leaves the pointer null.
    EXPECT_EQ(command.codePage != nullptr ? command.codePage->number : 0, c.codePage)
        << c.environment.value_or("(none)");
  }
}

TEST(CommandLineCodePage, ThatTheSystemCannotConvertIsSaidAndNothingRuns) {
  MemorySystem system;
  system.missingCodePages = {852};
  system.files["ED.ARY"] = makeEditFile();
  system.files["SET.DAT"] = toBytes("tab = 4\n");
  std::ostringstream out, err;
  // Parsing accepts 852, since the parser never sees the system; the refusal comes from the run,
  // with status 2 and the reason on err alone.
  EXPECT_EQ(runCommandLine(parseCommandLine({"-C", "852", "ed", "set"}), system, out, err), 2);
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(err.str(),
            "customizer: this system cannot convert code page 852; --codepage=list says which it "
            "can\n");
  // The refusal must come before any file is opened, so that the edit file keeps its bytes.
  EXPECT_TRUE(system.opened.empty());
  EXPECT_EQ(system.files["ED.ARY"], makeEditFile());
}

TEST(CommandLineCodePage, ListSaysWhichTheSystemCannotConvert) {
  MemorySystem system;
  // Missing conversions only add a note to their lines: both pages stay listed in place and the
  // status is still 0.
  system.missingCodePages = {852, 932};
  std::ostringstream out, err;
  EXPECT_EQ(runCommandLine(parseCommandLine({"--codepage=list"}), system, out, err), 0);
  EXPECT_EQ(out.str(),
            "437  cp437 ibm437\n"
            "850  cp850 ibm850\n"
            "852  cp852 ibm852 (this system cannot convert it)\n"
            "857  cp857 ibm857\n"
            "860  cp860 ibm860\n"
            "863  cp863 ibm863\n"
            "865  cp865 ibm865\n"
            "866  cp866 ibm866\n"
            "932  cp932 shift_jis sjis ms932 windows-31j (this system cannot convert it)\n");
  EXPECT_EQ(err.str(), "");
}

}  // namespace
