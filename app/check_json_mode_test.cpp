/*
 * Runs --check --json over data files held in memory and compares both streams and the status in
 * full. checkAsJson stores a text as SET.DAT and collects what the call leaves in a Checked, while
 * object builds one expected line of the output. The table covers settings, keys and the three
 * verdicts; the tests after it cover the options, a Data error and the quoting of strings by
 * itself.
 */
#include "app/check_json_mode.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/json_text.h"
#include "tests/edit_file_fixture.h"
#include "tests/memory_system.h"
#include "tests/test_cases.h"

namespace {

struct Checked {
  std::string out;
  std::string err;
  int status;
};

// Each call makes its own system, so no case sees the file of another.
Checked checkAsJson(const std::string& dataFile, const RunOptions& options = {}) {
  MemorySystem system;
  system.files["SET.DAT"] = toBytes(dataFile);
  std::ostringstream out, err;
  const int status = checkDataFileAsJson(system, options, "SET.DAT", out, err);
  return {out.str(), err.str(), status};
}

// The text given starts with the line number itself, since the brace and the name "line" are added
// here: object("4,...") gives {"line":4,...} and a line feed.
std::string object(std::string_view rest) {
  return "{\"line\":" + std::string(rest) + "}\n";
}

// The status belongs to the whole file: one refused line makes it 1, while a warning alone, as in
// BytesAbove7F, leaves it 0.
struct JsonCase {
  const char* name;
  std::string dataFile;
  std::string out;
  int status;
};

class CheckAsJson : public testing::TestWithParam<JsonCase> {};

// Each setting line gives its object, in the file's order; comments and blank
// lines count for the numbers only.
TEST_P(CheckAsJson, GivesAnObjectForEachSettingLine) {
  const Checked checked = checkAsJson(GetParam().dataFile);
  EXPECT_EQ(checked.out, GetParam().out);
  // Standard error stays empty even where lines are refused, because the reason for a refusal is
  // part of the line's object.
  EXPECT_EQ(checked.err, "");
  EXPECT_EQ(checked.status, GetParam().status);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, CheckAsJson,
    testing::Values(
        JsonCase{"Settings", "; tabs\ntab = 4\r\n\r\ninsert = 1\rbcolor = &1F\n",
                 object("2,\"keyword\":\"tab\",\"key\":null,\"shown\":\"tab = 4\","
                        "\"verdict\":\"accepted\",\"reason\":null") +
                     object("4,\"keyword\":\"insert\",\"key\":null,\"shown\":\"insert = 1\","
                            "\"verdict\":\"accepted\",\"reason\":null") +
                     object("5,\"keyword\":\"bcolor\",\"key\":null,"
                            "\"shown\":\"bcolor = &1F ; bright white on blue\","
                            "\"verdict\":\"accepted\",\"reason\":null"),
                 0},
        // A later line of the same keyword shows its own value, not the last one's.
        JsonCase{"TheSameKeywordTwice", "tab = 8\ntab = 4\n",
                 object("1,\"keyword\":\"tab\",\"key\":null,\"shown\":\"tab = 8\","
                        "\"verdict\":\"accepted\",\"reason\":null") +
                     object("2,\"keyword\":\"tab\",\"key\":null,\"shown\":\"tab = 4\","
                            "\"verdict\":\"accepted\",\"reason\":null"),
                 0},
        JsonCase{"Keys", "f1 =dir^M\nf2 =\nsf1 =\x1b[A\n",
                 object("1,\"keyword\":\"f\",\"key\":1,\"shown\":\"f1 =dir^M\","
                        "\"verdict\":\"accepted\",\"reason\":null") +
                     object("2,\"keyword\":\"f\",\"key\":2,\"shown\":\"f2 =\","
                            "\"verdict\":\"accepted\",\"reason\":null") +
                     object("3,\"keyword\":\"sf\",\"key\":1,\"shown\":\"sf1 =^[[A\","
                            "\"verdict\":\"accepted\",\"reason\":null"),
                 0},
        JsonCase{"RefusedAndWarned", "tab = 6\nTab = 8\ncolor = 15\n",
                 object("1,\"keyword\":\"tab\",\"key\":null,\"shown\":null,"
                        "\"verdict\":\"refused\",\"reason\":\"tab takes 4 or 8\"") +
                     object("2,\"keyword\":\"Tab\",\"key\":null,\"shown\":null,"
                            "\"verdict\":\"refused\",\"reason\":"
                            "\"keywords are lower case: \\\"Tab\\\"\"") +
                     object("3,\"keyword\":\"color\",\"key\":null,\"shown\":\"color = 1\","
                            "\"verdict\":\"warning\",\"reason\":"
                            "\"only the first character is read: \\\"15\\\" sets 1\""),
                 1},
        // Bytes above 0x7F are the characters of their numbers.
        JsonCase{
            "BytesAbove7F", "f1 =a\x82\n",
            object(
                "1,\"keyword\":\"f\",\"key\":1,\"shown\":\"f1 =a\\u0082\","
                "\"verdict\":\"warning\",\"reason\":\"bytes above &7F are shown by the "
                "editor as one character each of its DOS code page (UTF-8 \\\"\\u00C3\\u00A9\\\" "
                "is two there)\""),
            0}),
    [](const auto& info) { return std::string(info.param.name); });

// --check's options hold for its JSON too: --keep-keys takes key lines in any
// order, and with a code page the text is read in it and shown as UTF-8 again.
TEST(CheckAsJsonOfAFile, TakesTheOptionsOfCheck) {
  // Without this option f2 before f1 would be refused, as f1 is expected first. The objects still
  // come in the order of the file, f2 and then f1, and not in the order of the keys.
  RunOptions keeping;
  keeping.unnamedKeys = UnnamedKeys::kept;
  EXPECT_EQ(checkAsJson("f2 =b\nf1 =a\n", keeping).out,
            object("1,\"keyword\":\"f\",\"key\":2,\"shown\":\"f2 =b\","
                   "\"verdict\":\"accepted\",\"reason\":null") +
                object("2,\"keyword\":\"f\",\"key\":1,\"shown\":\"f1 =a\","
                       "\"verdict\":\"accepted\",\"reason\":null"));

  // The file holds the two UTF-8 bytes C3 A9, one character of code page 850. Both bytes come back
  // in the shown text, each as a character of its own, and the warning about bytes above &7F is
  // not given, so the reason is null.
  const CodePageText page(*findCodePage("850"), openSystemCodePage(850));
  RunOptions inCodePage;
  inCodePage.keyText = KeyText(page);
  const Checked checked = checkAsJson("f1 =a\xc3\xa9\n", inCodePage);
  EXPECT_EQ(checked.out, object("1,\"keyword\":\"f\",\"key\":1,\"shown\":\"f1 =a\\u00C3\\u00A9\","
                                "\"verdict\":\"accepted\",\"reason\":null"));
  EXPECT_EQ(checked.status, 0);
}

// A Data error is said on standard error as --check says it, and no line is given.
TEST(CheckAsJsonOfAFile, SaysItsDataErrorOnStandardError) {
  // An empty file has no setting line to give an object for, so the results stay empty and only
  // the status and standard error tell of the failure.
  const Checked checked = checkAsJson("");
  EXPECT_EQ(checked.out, "");
  EXPECT_EQ(checked.err, "SET.DAT: error: the file is empty (Data error FFFF)\n");
  EXPECT_EQ(checked.status, 1);
}

struct JsonTextCase {
  std::string bytes;
  std::string quoted;
};

TEST(JsonText, KeepsEachByteAsTheCharacterOfItsNumber) {
  for (const JsonTextCase& c : {
           JsonTextCase{"plain ^M", "\"plain ^M\""},
           JsonTextCase{"\"\\", "\"\\\"\\\\\""},
           JsonTextCase{std::string("\0\x1f\x7f", 3), "\"\\u0000\\u001F\\u007F\""},
           JsonTextCase{"\x80\xff", "\"\\u0080\\u00FF\""},
       }) {
    EXPECT_EQ(jsonString(c.bytes), c.quoted) << c.bytes;
  }
}

}  // namespace
