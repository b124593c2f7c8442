/*
 * Checks that an edit image is turned back into the setting lines that would produce it. The tests
 * start from one sound image, built by interpreting real setting lines, so that writing and
 * reading are held against each other. The table-driven cases then overwrite a few bytes at fixed
 * offsets, show the whole image and pick out the lines of the setting concerned. Where no line can
 * give the bytes, the expected text is a comment that says why. A last test does the same with key
 * text held in a code page.
 */
#include "customizer/settings_show.h"

#include <gtest/gtest.h>

#include <regex>

#include "customizer/settings.h"
#include "tests/edit_file_fixture.h"
#include "tests/test_cases.h"

namespace {

// An image as a run leaves it, every setting given by a line.
EditImage soundImage() {
  EditImage image;
  const Bytes file = makeEditFile();
  std::copy(file.begin(), file.end(), image.bytes.begin());
  // One KeyAreas serves all the lines, as in interpretAll, because it carries the state of the key
  // areas from one key line to the next.
  KeyAreas keys;
  for (const char* line : {"tab = 8", "insert = 1", "indent = 0", "blink = 1", "color = 7",
                           "bcolor = &1F", "ccolor = 14", "fcolor = 0", "wwrap = 72",
                           "fkname ="
                           "                                                            ",
                           "f1 =dir^M", "sf1 =x"}) {
    // EXPECT is used because ASSERT can only stand in a function that returns void. A refused line
    // therefore fails the test but the image is still returned.
    EXPECT_EQ(interpretLine(line, image, keys).outcome, LineOutcome::accepted) << line;
  }
  // This must follow the key lines, since it works from what they left in `keys`. An area that is
  // not strings followed by zeros would be shown with an extra comment line, and the cases that
  // expect only settable lines would fail.
  zeroFreeKeySpace(image, keys);
  return image;
}

TEST(ShowSettings, GivesEveryKeywordInTheTablesOrderThenTheKeys) {
  std::vector<std::string> texts;
  for (const ShownLine& line : showSettings(soundImage())) {
    EXPECT_TRUE(line.settable) << line.text;
    texts.push_back(line.text);
  }
  // The order is the table's and not that of the lines given: wwrap was set before fkname but
  // comes after it. Values come back in the form the writer chooses, so "ccolor = 14" returns as
  // &0E. Only f1 and sf1 appear, because the key lines stop at the last key that holds a string.
  EXPECT_EQ(texts, (std::vector<std::string>{
                       "tab = 8", "insert = 1", "indent = 0", "blink = 1", "color = 7",
                       "bcolor = &1F ; bright white on blue", "ccolor = &0E ; yellow on black",
                       "fcolor = &00 ; black on black", "fkname =" + std::string(60, ' '),
                       "wwrap = 72", "f1 =dir^M", "sf1 =x"}));
}

// One change to the sound image and what must be shown for it. Patch bytes that contain a zero
// need a std::string with an explicit length, since a plain literal would end at the zero.
struct ShowCase : NamedCase {
  // Bytes put into the sound image, by offset.
  std::vector<std::pair<std::uint16_t, std::string>> patch;
  // The lines of the setting, or of the keys, that the case is about.
  std::string select;
  std::vector<std::string> shown;
  // False for the cases whose bytes no line can give.
  bool settable = true;
};

class ShowCases : public testing::TestWithParam<ShowCase> {};

TEST_P(ShowCases, WriteTheLineThatGivesTheValueOrSayWhyNoneCan) {
  EditImage image = soundImage();
  // The copy has no bounds check, so an offset plus its bytes must stay inside the image.
  for (const auto& [offset, bytes] : GetParam().patch)
    std::copy(bytes.begin(), bytes.end(), image.bytes.begin() + offset);
  // The pattern matches both a setting's line ("tab = 4") and a comment about it ("; tab: ...").
  // The anchor keeps "color" from matching bcolor, and the blank or colon at the end keeps "f1"
  // from matching f10.
  const std::regex select("^(; )?(" + GetParam().select + ")[ :]");
  std::vector<std::string> shown;
  bool settable = true;
  for (const ShownLine& line : showSettings(image)) {
    // Gathered over all lines, not just the selected ones, so a patch that spoils some other
    // setting fails the case too.
    settable = settable && line.settable;
    if (std::regex_search(line.text, select)) shown.push_back(line.text);
  }
  EXPECT_EQ(shown, GetParam().shown);
  EXPECT_EQ(settable, GetParam().settable);
}

// Fills `strings` up with zeros to a whole key area, so that nothing of the sound image's own keys
// is left behind them. `strings` must not be longer than `size`, or the unsigned subtraction wraps
// round.
std::string area(const std::string& strings, std::size_t size) {
  return strings + std::string(size - strings.size(), '\0');
}

const std::string kKeys = "f[0-9]+|F keys";
// Exactly 60 characters, the length of the name area: 10 of text, 5 control or high bytes and 45
// "=". Names are shown raw, without caret notation, and only the first "=" of the line separates.
const std::string kNames = "Help  Save\x01\x1b\x7f\x80\xff" + std::string(45, '=');

// color keeps a character's code less 48 as a byte, so "&" (0x26) is 0xF6, while 0xF0 would need a
// blank, which is passed over before a value. wwrap keeps the width less 1, so 0x63 is 100,
// written &0064 because a decimal number has at most two digits. The bytes from 0x2609 on are
// bcolor, fcolor and ccolor, though the lines come as bcolor, ccolor, fcolor. Ten strings of two
// bytes end at 0x2726 + 20 = 0x273A, where the stray byte is reported.
INSTANTIATE_TEST_SUITE_P(
    Settings, ShowCases,
    testing::Values(
        ShowCase{"Tab4", {{0x25FE, "\x03"}}, "tab", {"tab = 4"}},
        ShowCase{"TabOf6",
                 {{0x25FE, "\x05"}},
                 "tab",
                 {"; tab: the file holds &05; a line sets only &03 (tab = 4) or &07 (tab = 8)"},
                 false},
        ShowCase{"InsertOff", {{0x2600, std::string(1, '\0')}}, "insert", {"insert = 0"}},
        ShowCase{"InsertNeither",
                 {{0x2600, "\x5A"}},
                 "insert",
                 {"; insert: the file holds &5A; a line sets only &00 (0) or &FF (1)"},
                 false},
        ShowCase{"IndentOn", {{0x25FF, "\xFF"}}, "indent", {"indent = 1"}},
        ShowCase{
            "BlinkOff", {{0x260C, std::string(1, '\0')}, {0x1D33, "\x74"}}, "blink", {"blink = 0"}},
        ShowCase{"BlinkAndItsJumpDisagree",
                 {{0x1D33, "\x74"}},
                 "blink",
                 {"; blink: the file holds &FF with the jump &74; a line sets &00 with &74 (0) or "
                  "&FF with &75 (1)"},
                 false},
        ShowCase{"ColorLetter", {{0x2607, "\x11\x11"}}, "color", {"color = A"}},
        ShowCase{"ColorAmpersand", {{0x2607, "\xF6\xF6"}}, "color", {"color = &"}},
        ShowCase{"ColorHighByte", {{0x2607, "\xCF\xCF"}}, "color", {"color = \xFF"}},
        ShowCase{"ColorExclamationMark", {{0x2607, "\xF1\xF1"}}, "color", {"color = !"}},
        ShowCase{"ColorOfABlank",
                 {{0x2607, "\xF0\xF0"}},
                 "color",
                 {"; color: the file holds &F0; a line sets the code less 48 of a character above "
                  "&20"},
                 false},
        ShowCase{"ColorOfNul",
                 {{0x2607, "\xD0\xD0"}},
                 "color",
                 {"; color: the file holds &D0; a line sets the code less 48 of a character above "
                  "&20"},
                 false},
        ShowCase{"ColorBytesDiffer",
                 {{0x2607, "\x07\x08"}},
                 "color",
                 {"; color: the file holds &07 and &08; a line sets both bytes alike"},
                 false},
        ShowCase{"ColourBytesNamed",
                 {{0x2609, std::string("\0\xFF", 2)}},
                 "bcolor|fcolor",
                 {"bcolor = &00 ; black on black",
                  "fcolor = &FF ; bright white on light grey, blinking"}},
        ShowCase{"ColourBytesAsAttributes",
                 {{0x2609, "\x1F\x70\x4E"}},
                 "bcolor|ccolor|fcolor",
                 {"bcolor = &1F ; bright white on blue", "ccolor = &4E ; yellow on red",
                  "fcolor = &70 ; black on light grey"}},
        ShowCase{"WordWrapOff", {{0x261E, "\xFF\xFF"}}, "wwrap", {"wwrap = 0"}},
        ShowCase{
            "WordWrapNarrowest", {{0x261E, std::string("\x1F\0", 2)}}, "wwrap", {"wwrap = 32"}},
        ShowCase{"WordWrapWidestInDecimal",
                 {{0x261E, std::string("\x62\0", 2)}},
                 "wwrap",
                 {"wwrap = 99"}},
        ShowCase{"WordWrap100", {{0x261E, std::string("\x63\0", 2)}}, "wwrap", {"wwrap = &0064"}},
        ShowCase{
            "WordWrapTopBit", {{0x261E, std::string("\0\x80", 2)}}, "wwrap", {"wwrap = &8001"}},
        ShowCase{"WordWrapAllButOff", {{0x261E, "\xFE\xFF"}}, "wwrap", {"wwrap = &FFFF"}},
        ShowCase{"WordWrapLowByteTooSmall",
                 {{0x261E, "\x1E\x01"}},
                 "wwrap",
                 {"; wwrap: the file holds &011E; a line sets a word whose low byte is 31 or more, "
                  "or whose top bit is set"},
                 false},
        ShowCase{"KeyNamesAsTheyStand", {{0x26EA, kNames}}, "fkname", {"fkname =" + kNames}},
        ShowCase{"KeyNamesWithACr",
                 {{0x26EA, "Help\r"}},
                 "fkname",
                 {"; fkname: character 5 is &0D, which no line can hold"},
                 false},
        ShowCase{"KeyNamesWithANul",
                 {{0x26EA + 59, std::string(1, '\0')}},
                 "fkname",
                 {"; fkname: character 60 is &00, which no line can hold"},
                 false},
        ShowCase{"KeysInCaretNotationUpToTheLastString",
                 {{0x2726, area(std::string("dir\r\0\0\x01\x1b\x1f\x7f\x80 \0\0", 14), 80)}},
                 kKeys,
                 {"f1 =dir^M", "f2 =", "f3 =^A^[^_\x7f\x80 "}},
        ShowCase{"NoKeys", {{0x2726, area("", 80)}}, kKeys, {}},
        ShowCase{"CaretLastAndCaretCaret",
                 {{0x2726, area(std::string("ab^\0\x1e^\0", 7), 80)}},
                 kKeys,
                 {"f1 =ab^", "f2 =^^^"}},
        ShowCase{"CaretInsideAString",
                 {{0x2726, area(std::string("a^b\0c\0", 6), 80)}},
                 kKeys,
                 {"; f1: the string holds \"^\" before its end, which no line can write; it is "
                  "left empty here",
                  "f1 =", "f2 =c"},
                 false},
        ShowCase{"FullArea",
                 {{0x2726, std::string(79, 'k') + '\0'}},
                 kKeys,
                 {"f1 =" + std::string(79, 'k')}},
        ShowCase{"TenStringsFillTheArea",
                 {{0x2726, area(std::string("a\0b\0c\0d\0e\0f\0g\0h\0i\0j\0", 20), 80)}},
                 kKeys,
                 {"f1 =a", "f2 =b", "f3 =c", "f4 =d", "f5 =e", "f6 =f", "f7 =g", "f8 =h", "f9 =i",
                  "f10 =j"}},
        ShowCase{"BytesAfterTheTenthString",
                 {{0x2726, area(std::string("a\0b\0c\0d\0e\0f\0g\0h\0i\0j\0x", 21), 80)}},
                 kKeys,
                 {"f1 =a", "f2 =b", "f3 =c", "f4 =d", "f5 =e", "f6 =f", "f7 =g", "f8 =h", "f9 =i",
                  "f10 =j",
                  "; F keys: from &273A on, the area holds bytes that are not strings followed by "
                  "zeros, as a run leaves it"},
                 false},
        ShowCase{"NoStringEnds",
                 {{0x2726, std::string(80, 'x')}},
                 kKeys,
                 {"; F keys: from &2726 on, the area holds bytes that are not strings followed by "
                  "zeros, as a run leaves it"},
                 false},
        ShowCase{"SfKeys",
                 {{0x2784, area(std::string("\0s\0", 3), 188)}},
                 "sf[0-9]+|Sf keys",
                 {"sf1 =", "sf2 =s"}}),
    kCaseName);

}  // namespace

// Key text shown in a code page: converted back to UTF-8 before the caret
// notation, so that a pair of bytes ending in 0x5E is no caret; a byte that is no
// character of the code page is said.
TEST(ShowSettings, WritesKeyTextInTheCodePageAsUtf8) {
  // In code page 932 the pair 0x83 0x5E is one character, three bytes in UTF-8. A key that cannot
  // be converted gives a comment and an empty "f1 =", so that later keys keep their numbers; the
  // key names give the comment alone.
  const struct {
    int codePage;
    std::uint16_t offset;
    std::string bytes;
    std::string select;
    std::vector<std::string> shown;
  } cases[] = {
      {932, field::fKeys.offset, std::string("\x83\x5E\r\0", 4), "f1", {"f1 =\xE3\x82\xBF^M"}},
      {437, field::fKeys.offset, std::string("\x8E\0", 2), "f1", {"f1 =\xC3\x84"}},
      {932,
       field::fKeys.offset,
       std::string("a\xA0\0", 3),
       "f1",
       {"; f1: byte 2 is &A0, which is no character of code page 932; it is left empty here",
        "f1 ="}},
      {932,
       field::keyNames.offset,
       "\x83\x5E" + std::string(58, ' '),
       "fkname",
       {"fkname =\xE3\x82\xBF" + std::string(58, ' ')}},
      {932,
       field::keyNames.offset,
       std::string(59, ' ') + "\x83",
       "fkname",
       {"; fkname: byte 60 is &83, which is no character of code page 932"}},
  };
  for (const auto& c : cases) {
    EditImage image = soundImage();
    std::copy(c.bytes.begin(), c.bytes.end(), image.bytes.begin() + c.offset);
    // The result of findCodePage is dereferenced unchecked, so a case must use a code page it
    // knows.
    const CodePageText codePage(*findCodePage(std::to_string(c.codePage)),
                                openSystemCodePage(c.codePage));
    // The patches are shorter than the sound image's "dir" and CR, so a remainder can show up as
    // another key: 0x8E and a zero leave "r" and CR behind as f2. Selecting f1 alone keeps that
    // out of the comparison.
    const std::regex select("^(; )?(" + c.select + ")[ :]");
    std::vector<std::string> shown;
    for (const ShownLine& line : showSettings(image, KeyText(codePage))) {
      if (std::regex_search(line.text, select)) shown.push_back(line.text);
    }
    EXPECT_EQ(shown, c.shown) << c.codePage << " " << c.select;
  }
}
