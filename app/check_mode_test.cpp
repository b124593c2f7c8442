/*
 * Holds --check to exact words and also to the behaviour of a real run. The function check gives a
 * data file to checkDataFile as SET.DAT and returns both streams and the status. The table cases
 * compare these with the expected text and then hand them to expectTheRunToAgree, which runs the
 * same file for real and rebuilds from the printed errors what that run must show on its console.
 * A change to the wording of a diagnostic can therefore touch both the tables and that function.
 * The remaining tests cover files that are not plain text, files that cannot be read, and which
 * files are opened.
 */
#include "app/check_mode.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sstream>
#include <string_view>

#include "customizer/bounded_line.h"
#include "os/platform.h"
#include "runtime/console_writer.h"
#include "runtime/exit_status.h"
#include "tests/memory_run.h"
#include "tests/test_cases.h"

namespace {

struct Checked {
  std::string out;
  std::string err;
  int status;
};

// Takes the system as the test has prepared it, which must already hold SET.DAT, and leaves it to
// the test to look at afterwards.
Checked check(MemorySystem& system) {
  std::ostringstream out, err;
  const int status = checkDataFile(system, {}, "SET.DAT", out, err);
  return {out.str(), err.str(), status};
}

// The system made here is gone on return, so a test that asks what was opened needs the other
// overload.
Checked check(const std::string& dataFile) {
  MemorySystem system;
  system.files["SET.DAT"] = toBytes(dataFile);
  return check(system);
}

// Line `number` of a data file, from its first character that is neither a
// blank nor a TAB, as a run stores it: a NUL ends the file.
std::string settingLine(const std::string& dataFile, std::size_t number) {
  std::size_t start = 0;
  for (std::size_t line = 1; line < number; ++line) {
    start = dataFile.find_first_of("\r\n", start);
    start += dataFile.compare(start, 2, "\r\n") == 0 ? 2 : 1;
  }
  // The length is given so that the NUL belongs to the set; from the literal alone the string
  // would hold CR and LF only.
  const std::string lineEnds("\r\n\0", 3);
  // Where no line end follows, find_first_of gives npos, and npos - start is still at least as
  // long as the rest, so substr takes the text up to the end of the file.
  const std::string line = dataFile.substr(start, dataFile.find_first_of(lineEnds, start) - start);
  // The line must hold something other than blanks and TABs, or substr would be called with npos
  // and throw. The callers ask only for lines that --check has refused, and a blank line is never
  // one of those.
  return line.substr(line.find_first_not_of(" \t"));
}

// A real run of the data file refuses the same lines as --check did, and ends
// as --check said it would.
void expectTheRunToAgree(const std::string& dataFile, const Checked& checked) {
  // The run gets its own copy of the data file; its status and console text are the measure for
  // everything below.
  MemoryRun run(dataFile);
  run.go();
  // This second system serves as a console only. The expected text goes through a ConsoleWriter,
  // so whatever the writer does to text on its way to the console is part of the expectation too.
  MemorySystem refusals;
  ConsoleWriter console(refusals);
  bool dataError = false;
  std::istringstream lines(checked.out);
  // Lines of "SET.DAT:N: error: REASON", read without a regex: a regex would
  // take a stack frame for each character of a long line.
  constexpr std::string_view kName = "SET.DAT:";
  // The word after the line number tells a refusal from a warning. Warnings are passed over, as
  // the run is not expected to show anything for them.
  constexpr std::string_view kError = ": error: ";
  for (std::string line; std::getline(lines, line);) {
    // A Data error concerns the whole file, so its line has a blank where the line number would
    // stand. A warning on the whole file does not set the flag.
    dataError = dataError || line.starts_with("SET.DAT: error: ");
    if (!line.starts_with(kName)) continue;
    // For "SET.DAT:12: error: ..." the name takes 8 characters and numberEnd is 10. The summary
    // and the diagnostics on the whole file have a blank at offset 8, so numberEnd stays 8 and the
    // next line skips them.
    const std::size_t numberEnd = line.find_first_not_of("0123456789", kName.size());
    if (numberEnd == kName.size() || line.compare(numberEnd, kError.size(), kError) != 0) continue;
    const std::string_view reason = std::string_view(line).substr(numberEnd + kError.size());
    // For a key string that overflows its area the run's message starts with "Over error: "
    // instead of "error: ". The two reasons that --check gives for this are known by their first
    // words, so a new wording there must be followed here.
    if (reason.starts_with("the F-key strings need") ||
        reason.starts_with("the Sf-key strings need"))
      console.print("Over ");
    console.print("error: ");
    // The echo is taken from the data file and not from the diagnostic, because --check shortens
    // long lines and shows control characters in a form of its own, such as ^L. The run's echo is
    // cut at kEchoedBytes, and the expected text is cut alike.
    console.print(
        settingLine(dataFile, std::stoul(line.substr(kName.size(), numberEnd - kName.size())))
            .substr(0, kEchoedBytes));
    console.newLine();
  }
  // A Data error is looked at first, since it decides the run's status whatever else was printed;
  // the console text is not compared in that case.
  if (dataError) {
    EXPECT_EQ(run.status, exit_status::kDataError);
  } else if (refusals.console.empty()) {
    // No refused line means that the run must succeed, however many warnings --check gave. The
    // console text is added to the failure message to show what the run objected to.
    EXPECT_EQ(run.status, exit_status::kSuccess) << run.shown();
  } else {
    EXPECT_EQ(run.status, exit_status::kLineErrors);
    // The whole text is compared, so a refusal that is missing, added or out of order fails the
    // test as well as one with other words.
    EXPECT_EQ(run.shown(), refusals.console);
  }
  // Only success has to agree. --check gives 1 for a refused line and for a Data error alike,
  // while the run ends with kLineErrors for the one and kDataError for the other.
  EXPECT_EQ(checked.status == exit_status::kSuccess, run.status == exit_status::kSuccess);
}

// The shown lines are the whole output in order, the summary last where there is one, and stand
// without their line ends.
struct CheckCase : NamedCase {
  std::string dataFile;
  std::vector<std::string> shown;  // the lines --check prints
  int status;
};

class CheckCases : public testing::TestWithParam<CheckCase> {};

// The diagnostics and the summary all belong to standard output here, so anything on standard
// error is a failure. The run is compared last, with the same text.
TEST_P(CheckCases, NameEveryLineARunRefusesOrMisreadsAndAgreeWithTheRun) {
  const Checked checked = check(GetParam().dataFile);
  std::string shown;
  for (const std::string& line : GetParam().shown)
    shown += line + "\n";
  EXPECT_EQ(checked.out, shown);
  EXPECT_EQ(checked.err, "");
  EXPECT_EQ(checked.status, GetParam().status);
  expectTheRunToAgree(GetParam().dataFile, checked);
}

// This is the common middle of the refusals for bcolor, ccolor, fcolor and wwrap. It starts with a
// blank because the keyword is put directly before it; a hint on how to write the number may
// follow it.
const std::string kNumberRule =
    R"( takes a number: 0 to 99 or "&" and hex digits, then a blank or ";")";
// A file without key lines gives this part of the summary. It ends in "; " because what the run
// would do comes next, either "a run changes nothing" or the list of empty keys.
const std::string kNoKeyEmpty = "the F keys take 0 of 80 bytes, the Sf keys 0 of 188; ";
// This must stay below kNoKeyEmpty: the strings of a file are built in the order of their
// definitions, and this one copies the other.
const std::string kAllKeysEmpty = kNoKeyEmpty + "keys f1 to f10 and sf1 to sf10 will be empty";

// Each entry gets a line feed, the last one too, so the number in a diagnostic is the entry's
// position counted from 1. An empty entry makes a blank line, which still counts.
std::string lines(const std::vector<std::string>& each) {
  std::string file;
  for (const std::string& line : each)
    file += line + "\n";
  return file;
}

// Nothing is put between the copies, so the text has to bring its own line end.
std::string repeated(const std::string& text, int times) {
  std::string all;
  for (int i = 0; i < times; ++i)
    all += text;
  return all;
}

// Keys 1 to `count` of an area, each with a string of one character.
std::string keys(const std::string& prefix, int count) {
  // The keys are written in rising order from 1, the order a run expects. Each takes two bytes of
  // its area, the character and the byte that ends the string, so ten keys take 20 bytes and nine
  // take 18.
  std::string file;
  for (int key = 1; key <= count; ++key)
    file += prefix + std::to_string(key) + " =k\n";
  return file;
}

// One character short of the 60 that fkname needs, so it is refused alone and accepted with one
// more. With 11 more it has 70 characters, and the warning counts the 10 that are not stored.
const std::string k59(59, 'n');

INSTANTIATE_TEST_SUITE_P(
    Check, CheckCases,
    testing::Values(
        CheckCase{
            "CompilerForm",
            lines({"; my settings",
                   "",
                   "insert = 1",
                   "indent = 0",
                   "blink = 1",
                   "color = 7",
                   "bcolor = &1F",
                   "ccolor = 14",
                   "fcolor = &70",
                   "; tabs",
                   "",
                   "tab = 6",
                   "; word wrap",
                   "",
                   "wwrap=72",
                   "; keys",
                   "sf1 =exit^M",
                   "",
                   "; F keys",
                   "f2 =cls^M",
                   "f1 =1234567",
                   "f2 =2234567",
                   "f3 =3234567",
                   "f4 =4234567",
                   "f5 =5234567",
                   "f6 =6234567",
                   "f7 =7234567",
                   "f8 =8234567",
                   "f9 =9234567abcde",
                   "; the last key",
                   "f10 =exit^M"}),
            {"SET.DAT:12: error: tab takes 4 or 8: tab = 6",
             R"(SET.DAT:15: error: no separator before "=", so the keyword is "wwrap=72": wwrap=72)",
             "SET.DAT:20: error: f2 where f1 is expected: f2 =cls^M",
             "SET.DAT:31: error: the F-key strings need 83 bytes, the area holds 80: "
             "f10 =exit^M",
             "SET.DAT: 21 setting lines, 4 refused; the F keys take 83 of 80 bytes, the Sf "
             "keys 6 of 188; a run changes nothing"},
            1},
        CheckCase{
            "DigitValues",
            lines({"tab = 8x", "tab = 4;four", "insert = 2", "indent", "blink =", "blink = 1 ; on",
                   "color = 15", "color = A", "color =\t7"}),
            {R"(SET.DAT:1: warning: only the first character is read: "8x" sets 8: tab = 8x)",
             "SET.DAT:3: error: insert takes 0 or 1: insert = 2",
             R"(SET.DAT:4: error: no "=" after the keyword: indent)",
             R"(SET.DAT:5: error: no value after "=": blink =)",
             R"(SET.DAT:7: warning: only the first character is read: "15" sets 1: color = 15)",
             R"(SET.DAT:8: warning: "A" is not a digit: it sets 17: color = A)",
             "SET.DAT: 9 setting lines, 3 refused; " + kNoKeyEmpty + "a run changes nothing"},
            1},
        CheckCase{
            "NumberValues",
            lines({"bcolor = 123", "ccolor = 7x", "fcolor = &", "bcolor = &1FF", "ccolor = &ABCDE",
                   "fcolor = &00FF ; white", "bcolor =7;blue", "wwrap = 31", "wwrap = &101",
                   "wwrap = &121", "wwrap = &10050", "wwrap = &100", "wwrap = &FF", "wwrap = 0",
                   "wwrap = 72"}),
            {"SET.DAT:1: error: bcolor" + kNumberRule +
                 "; write 123 as &7B (0 to 255 are &00 to &FF): bcolor = 123",
             "SET.DAT:2: error: ccolor" + kNumberRule + ": ccolor = 7x",
             "SET.DAT:3: error: fcolor" + kNumberRule + ": fcolor = &",
             R"(SET.DAT:4: warning: only the low byte is stored: "&1FF" sets &FF: bcolor = &1FF)",
             "SET.DAT:5: warning: only the low byte is stored: \"&ABCDE\" sets &DE: "
             "ccolor = &ABCDE",
             "SET.DAT:8: error: wwrap takes 0 (off) or 32 to 255 (over 99 in hex: &78 for 120): "
             "wwrap = 31",
             "SET.DAT:9: error: wwrap takes 0 (off) or 32 to 255 (over 99 in hex: &78 for 120): "
             "wwrap = &101",
             "SET.DAT:10: warning: \"&121\" is over 255: the word stored is &0120: "
             "wwrap = &121",
             "SET.DAT:11: warning: \"&10050\" is over 255: the word stored is &004F: "
             "wwrap = &10050",
             "SET.DAT:12: warning: \"&100\" is over 255: the word stored is &00FF: "
             "wwrap = &100",
             "SET.DAT: 15 setting lines, 5 refused; " + kNoKeyEmpty + "a run changes nothing"},
            1},
        CheckCase{
            "Keywords",
            lines({"TAB = 8", "Fkname =x", "wrap = 72", "# note", "// note", "tab: = 8",
                   "tab_1 = 8", "\xEF\xBB\xBFtab = 8", "\x0c", "f11 =x", "fx =x", "size = 8",
                   "s12 =x", std::string(100, 'k') + " = 1", std::string(99, 'k') + " = 1",
                   "colour = 1", "tabb = 8", "fcolour = 1", "blnik = 1"}),
            {R"(SET.DAT:1: error: keywords are lower case: "TAB": TAB = 8)",
             R"(SET.DAT:2: error: keywords are lower case: "Fkname": Fkname =x)",
             R"(SET.DAT:3: error: unknown keyword "wrap" (did you mean "wwrap"?): wrap = 72)",
             R"(SET.DAT:4: error: no keyword; a comment starts with ";": # note)",
             R"(SET.DAT:5: error: no keyword; a comment starts with ";": // note)",
             R"(SET.DAT:6: error: unknown keyword "tab:" (did you mean "tab"?): tab: = 8)",
             R"(SET.DAT:7: error: unknown keyword "tab_1": tab_1 = 8)",
             "SET.DAT:8: error: a byte-order mark stands before the keyword: "
             "\xEF\xBB\xBFtab = 8",
             "SET.DAT:9: error: no keyword; a comment starts with \";\": ^L",
             R"(SET.DAT:10: error: unknown keyword "f11"; the keys are f1 to f10: f11 =x)",
             R"(SET.DAT:11: error: unknown keyword "fx"; the keys are f1 to f10: fx =x)",
             "SET.DAT:12: error: unknown keyword \"size\"; the keys are sf1 to sf10: "
             "size = 8",
             R"(SET.DAT:13: error: unknown keyword "s12"; the keys are sf1 to sf10: s12 =x)",
             // An echo of more than 80 characters is cut after 70.
             "SET.DAT:14: error: a keyword has at most 99 characters: " + std::string(70, 'k') +
                 "... (34 more)",
             "SET.DAT:15: error: unknown keyword \"" + std::string(99, 'k') +
                 "\": " + std::string(70, 'k') + "... (33 more)",
             // The nearest setting, even where the keyword starts as a key's does.
             R"(SET.DAT:16: error: unknown keyword "colour" (did you mean "color"?): colour = 1)",
             R"(SET.DAT:17: error: unknown keyword "tabb" (did you mean "tab"?): tabb = 8)",
             "SET.DAT:18: error: unknown keyword \"fcolour\" (did you mean \"fcolor\"?): "
             "fcolour = 1",
             R"(SET.DAT:19: error: unknown keyword "blnik" (did you mean "blink"?): blnik = 1)",
             "SET.DAT: 19 setting lines, 19 refused; " + kNoKeyEmpty + "a run changes nothing"},
            1},
        CheckCase{
            "KeyStrings",
            lines({"f1", "f2 =a", "f2 =b", "f4 =x", "f3 =dir ", "f4 =ab^ cd", "f5 =ab^@",
                   "f6 =", "sf1 =" + std::string(188, 's'), "sf2 =", "fkname =" + k59,
                   "fkname =" + k59 + std::string(11, 'x'), "fkname =" + k59.substr(1) + "  ",
                   "fkname =" + k59 + "x"}),
            {R"(SET.DAT:1: error: no "=" after the keyword; f1 counts as given: f1)",
             "SET.DAT:3: error: f2 is given already: f2 =b",
             "SET.DAT:4: error: f4 where f3 is expected: f4 =x",
             "SET.DAT:5: warning: the key string ends in blanks: f3 =dir ",
             R"(SET.DAT:6: warning: "^ " ends the key string; "cd" is not stored: f4 =ab^ cd)",
             "SET.DAT:9: error: the Sf-key strings need 189 bytes, the area holds 188: sf1 =" +
                 std::string(65, 's') + "... (123 more)",
             "SET.DAT:10: error: the Sf-key strings need 190 bytes, the area holds 188: "
             "sf2 =",
             "SET.DAT:11: error: fkname takes 60 characters after \"=\"; this line has 59: "
             "fkname =" +
                 k59,
             "SET.DAT:12: warning: only the first 60 characters are stored; 10 more are "
             "not: fkname =" +
                 k59 + std::string(11, 'x'),
             "SET.DAT:13: warning: the value ends in blanks: fkname =" + k59.substr(1) + "  ",
             "SET.DAT: 14 setting lines, 6 refused; the F keys take 14 of 80 bytes, the Sf "
             "keys 190 of 188; a run changes nothing"},
            1},
        CheckCase{
            "LineNumbersCountEveryLineEnd",
            "; c\r\rtab = 6\r\n\ninsert = 3\n\r\n\tf1 =\r",
            {"SET.DAT:3: error: tab takes 4 or 8: tab = 6",
             "SET.DAT:5: error: insert takes 0 or 1: insert = 3",
             "SET.DAT: 3 setting lines, 2 refused; the F keys take 1 of 80 bytes, the Sf keys "
             "0 of 188; a run changes nothing"},
            1},
        CheckCase{"EveryKeyHoldsAString",
                  keys("f", 10) + keys("sf", 10),
                  {"SET.DAT: 20 setting lines; the F keys take 20 of 80 bytes, the Sf keys 20 "
                   "of 188; no key will be empty"},
                  0},
        CheckCase{"OneKeyEmpty",
                  keys("f", 9) + keys("sf", 10),
                  {"SET.DAT: 19 setting lines; the F keys take 18 of 80 bytes, the Sf keys 20 "
                   "of 188; key f10 will be empty"},
                  0},
        CheckCase{"OnlyComments",
                  "; one\n\n  ;two\n",
                  {"SET.DAT: error: no setting line, only blank lines and comments (Data error "
                   "FFFF)"},
                  1},
        CheckCase{"HundredAndOneSettingLines",
                  repeated("tab = 8\n", 101),
                  {"SET.DAT: error: more than 100 setting lines (Data error 0065)"},
                  1},
        CheckCase{"CountsComeFromTheWholeLine",
                  lines({"fkname =" + std::string(61, 'n'), "fkname =" + std::string(20000, 'n'),
                         "f1 =" + std::string(1000004, 'k')}),
                  {"SET.DAT:1: warning: only the first 60 characters are stored; 1 more is not: "
                   "fkname =" +
                       std::string(61, 'n'),
                   "SET.DAT:2: warning: only the first 60 characters are stored; 19940 more are "
                   "not: fkname =" +
                       std::string(62, 'n') + "... (" + std::to_string(16383 - 70) + " more)",
                   "SET.DAT:3: error: the F-key strings need 1000005 bytes, the area holds 80: "
                   "f1 =" +
                       std::string(66, 'k') + "... (" + std::to_string(16383 - 70) + " more)",
                   "SET.DAT: 3 setting lines, 1 refused; the F keys take 1000005 of 80 bytes, the "
                   "Sf keys 0 of 188; a run changes nothing"},
                  1},
        CheckCase{"HintsAndWarnings",
                  lines({"wwrap = 120", "f1 =caf\xC3\xA9", "f2 =\x1B[2J^M", "fkname =\xE9" + k59}),
                  {"SET.DAT:1: error: wwrap" + kNumberRule +
                       "; write 120 as &78 (0 to 255 are &00 to &FF): wwrap = 120",
                   "SET.DAT:2: warning: bytes above &7F are shown by the editor as one character "
                   "each of its DOS code page (UTF-8 \"\xC3\xA9\" is two there): f1 =caf\xC3\xA9",
                   "SET.DAT:4: warning: bytes above &7F are shown by the editor as one character "
                   "each of its DOS code page (UTF-8 \"\xC3\xA9\" is two there): fkname =\\xE9" +
                       k59,
                   "SET.DAT: 4 setting lines, 1 refused; the F keys take 12 of 80 bytes, the Sf "
                   "keys 0 of 188; a run changes nothing"},
                  1},
        // The hint never suggests a value that stores another.
        CheckCase{"NumberHintsSayTheRange",
                  lines({"bcolor = 300", "wwrap = 0000300", "fcolor = 099", "ccolor = 255"}),
                  {"SET.DAT:1: error: bcolor" + kNumberRule +
                       "; 300 is over 255, and a value is 0 to 255 (&00 to &FF): bcolor = 300",
                   "SET.DAT:2: error: wwrap" + kNumberRule +
                       "; 0000300 is over 255, and a value is 0 to 255 (&00 to &FF): "
                       "wwrap = 0000300",
                   "SET.DAT:3: error: fcolor" + kNumberRule +
                       "; write 099 as &63 (0 to 255 are &00 to &FF): fcolor = 099",
                   "SET.DAT:4: error: ccolor" + kNumberRule +
                       "; write 255 as &FF (0 to 255 are &00 to &FF): ccolor = 255",
                   "SET.DAT: 4 setting lines, 4 refused; " + kNoKeyEmpty + "a run changes nothing"},
                  1},
        CheckCase{"EmptyFile", "", {"SET.DAT: error: the file is empty (Data error FFFF)"}, 1},
        // The reading stops at the 101st line; the NUL after it was read all the same.
        CheckCase{"NulAfterTheHundredAndFirstSettingLine",
                  repeated("tab = 8\n", 101) + std::string(1, '\0'),
                  {"SET.DAT: warning: the file holds a NUL byte, at which a run stops reading "
                   "(UTF-16?)",
                   "SET.DAT: error: more than 100 setting lines (Data error 0065)"},
                  1},
        CheckCase{"NulByte",
                  std::string("tab = 8\n\0insert = 1\n", 20),
                  {"SET.DAT: warning: the file holds a NUL byte, at which a run stops reading "
                   "(UTF-16?)",
                   "SET.DAT: 1 setting line; " + kAllKeysEmpty},
                  0}),
    kCaseName);

// What a run makes of a file that starts with a byte-order mark depends on the
// line reader; --check says what the file starts with and agrees with the run.
TEST(Check, NamesTheSignsOfAFileThatIsNotPlainText) {
  // "tab = 8" and a line feed in UTF-16 with the low byte first: 8 characters, 16 bytes. The
  // length is given because the second byte is a NUL already. "\08" is a NUL and then the digit 8,
  // as 8 is no octal digit.
  const std::string utf16 = std::string("t\0a\0b\0 \0=\0 \08\0\n\0", 16);
  const std::string kNul =
      "SET.DAT: warning: the file holds a NUL byte, at which a run stops reading (UTF-16?)";
  const std::string kUtf16 =
      "SET.DAT: warning: the file starts with a UTF-16 byte-order mark; save it as plain text";
  // Dropping the first byte with substr(1) puts each NUL before its character, the byte order that
  // the mark FE FF announces. The last text has no mark, so its NUL bytes are the only sign. Where
  // both warnings are due, the one on the mark comes first.
  for (const auto& [dataFile, warnings] : std::vector<std::pair<std::string, std::string>>{
           {"\xEF\xBB\xBFtab = 8\n",
            "SET.DAT: warning: the file starts with a UTF-8 byte-order mark\n"},
           {"\xFF\xFE" + utf16, kUtf16 + "\n" + kNul + "\n"},
           {"\xFE\xFF" + utf16.substr(1), kUtf16 + "\n" + kNul + "\n"},
           {utf16, kNul + "\n"}}) {
    const Checked checked = check(dataFile);
    // Only the start is fixed here; the rest of the output is judged by its agreement with the
    // run.
    EXPECT_TRUE(checked.out.starts_with(warnings)) << checked.out;
    expectTheRunToAgree(dataFile, checked);
  }
}

// The message is expected to hold the name just as the case gives it.
struct UnreadableCase : NamedCase {
  std::string dataName;
  std::string err;
};

class UnreadableFiles : public testing::TestWithParam<UnreadableCase> {};

TEST_P(UnreadableFiles, AreReportedOnStandardErrorWithStatus2) {
  MemorySystem system;
  system.files["SET.DAT"] = toBytes("tab = 8\n");
  // The failure is tied to BAD.DAT while the case asks for "bad". Its EIO shows that the name led
  // to that file, as a name that leads to none gives ENOENT.
  system.failWhen(MemorySystem::FileOp::read, "BAD.DAT", EIO);
  // BAD.DAT has the same good contents as SET.DAT, so the failing read is the only thing that can
  // stop the check.
  system.files["BAD.DAT"] = system.files["SET.DAT"];
  std::ostringstream out, err;
  EXPECT_EQ(checkDataFile(system, {}, GetParam().dataName, out, err), exit_status::kTrouble);
  // No part of a summary may appear for a file that could not be read.
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(err.str(), GetParam().err);
  // A file whose reading failed has to be closed again just like one that was read to its end.
  EXPECT_EQ(system.openFiles(), 0u);
}

// The reasons come from systemError, so the expected text follows the platform's own words for the
// error number. The empty name leaves nothing between its two colons.
INSTANTIATE_TEST_SUITE_P(
    Check, UnreadableFiles,
    testing::Values(
        UnreadableCase{"Missing", "none", "customizer: none: " + systemError(ENOENT).text() + "\n"},
        UnreadableCase{"ReadFails", "bad", "customizer: bad: " + systemError(EIO).text() + "\n"},
        UnreadableCase{"EmptyName", "", "customizer: : " + systemError(ENOENT).text() + "\n"}),
    kCaseName);

TEST(Check, OpensNothingButTheDataFile) {
  MemorySystem system;
  system.files["SET.DAT"] = toBytes("tab = 8\nf1 =x\n");
  // The edit file is there to be found, so its absence from the list below means that it was not
  // asked for, and not that it was missing.
  system.files["ED.ARY"] = makeEditFile();
  EXPECT_EQ(check(system).status, exit_status::kSuccess);
  // The list is compared as a whole, so a second entry for SET.DAT would fail the test too.
  EXPECT_EQ(system.opened, std::vector<std::string>{"SET.DAT"});
  // What --check says goes to the streams it is given, and the system's own console stays empty.
  EXPECT_EQ(system.console, "");
}

}  // namespace
