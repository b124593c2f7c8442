/*
 * Checks how key lines become bytes of the edit image, at three levels. KeyStringCases feeds lines
 * to interpretLine and compares the whole image; KeyRuns and KeyRun perform complete runs and look
 * at the messages, the status and the finished areas; the last test repeats the line checks with
 * UTF-8 text stored in a code page. In the line tests one KeyAreas must serve all lines of a case,
 * because it carries the next key expected and the fill position from line to line.
 */
#include "customizer/key_strings.h"

#include <gtest/gtest.h>

#include <optional>

#include "customizer/settings.h"
#include "runtime/exit_status.h"
#include "tests/edit_file_fixture.h"
#include "tests/memory_run.h"
#include "tests/test_cases.h"

namespace {

constexpr LineOutcome kAccepted = LineOutcome::accepted;
constexpr LineOutcome kError = LineOutcome::error;
constexpr LineOutcome kOver = LineOutcome::overflow;

using Outcomes = std::vector<LineOutcome>;

// An expected area lists just the bytes the lines write, NULs included. An empty string there, or
// no key names, means that the place must keep its old bytes.
struct KeyCase : NamedCase {
  std::vector<std::string> lines;
  Outcomes outcomes;
  std::string fKeys;   // what the F-key area starts with afterwards
  std::string sfKeys;  // the same for the Sf-key area
  std::optional<std::string> keyNames = std::nullopt;
};

// A NUL written inside a literal would end the string when it is converted to std::string, so it
// is added as a character.
std::string nul(const std::string& text) {
  return text + '\0';
}

class KeyStringCases : public testing::TestWithParam<KeyCase> {};

// Interprets the lines one after another; then every byte of the image is the
// old one except the expected area contents and key names.
TEST_P(KeyStringCases, StoreExactlyTheirBytes) {
  const KeyCase& c = GetParam();
  const Bytes before = makeEditFile();
  EditImage image;
  // No finishing step follows the lines here, so bytes past the last string are still those of the
  // made-up file. That is what lets the comparison below catch a write beyond a string's own
  // bytes.
  std::copy(before.begin(), before.end(), image.bytes.begin());
  KeyAreas keys;
  Outcomes outcomes;
  for (const std::string& line : c.lines)
    outcomes.push_back(interpretLine(line, image, keys).outcome);
  EXPECT_EQ(outcomes, c.outcomes);

  Bytes expected = before;
  // The expected strings are laid over a copy of the old file, so a refused or overflowing line
  // that touched other bytes would show up as a difference.
  std::copy(c.fKeys.begin(), c.fKeys.end(), expected.begin() + field::fKeys.offset);
  std::copy(c.sfKeys.begin(), c.sfKeys.end(), expected.begin() + field::sfKeys.offset);
  if (c.keyNames) {
    std::copy(c.keyNames->begin(), c.keyNames->end(), expected.begin() + field::keyNames.offset);
  }
  EXPECT_EQ(Bytes(image.bytes.begin(), image.bytes.begin() + kEditFileLength), expected);
}

// Each string is seven characters and a NUL, so ten of them take 80 bytes, the whole F-key area.
// Key 10 is written with the digit 0, as "key0abc".
std::string sevenEach(int count) {
  std::string lines;
  for (int key = 1; key <= count; ++key)
    lines += nul("key" + std::to_string(key % 10) + "abc");
  return lines;
}

std::vector<std::string> tenKeys(std::size_t firstLength) {
  std::vector<std::string> lines;
  for (int key = 1; key <= 10; ++key) {
    std::string value = "key" + std::to_string(key % 10) + "abc";
    // A first length of 7 leaves the value as it is and fills the area exactly; 8 appends one "x"
    // and pushes the last NUL out of the area.
    if (key == 1) value.resize(firstLength, 'x');
    lines.push_back("f" + std::to_string(key % 10) + " =" + value);
  }
  return lines;
}

// The 60th character is a capital "N" and the ten after it are "z", so storing one character too
// few or too many changes the bytes compared.
const std::string k59(59, 'n'), k60 = k59 + "N", k70 = k60 + std::string(10, 'z');

// The overflow cases rest on sizes that include the NUL. With an eight-character f1 the first nine
// keys take 9 + 64 = 73 bytes, so the seven characters of key ten end the 80-byte area and its NUL
// is dropped; `substr(8, 64)` picks keys 2 to 9. After 79 characters and a NUL even an empty f2 is
// over, yet it counts as given, so f3 is over too and f5 is an error because f4 is expected. The
// Sf-key area holds 187 characters and a NUL, and is not affected by a full F-key area.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyStringCases,
    testing::Values(
        KeyCase{"CaretM", {"f1 =dir^M"}, {kAccepted}, nul("dir\r"), ""},
        KeyCase{"LeadingBlankIsKept", {"f1 = dir"}, {kAccepted}, nul(" dir"), ""},
        KeyCase{"CaretBlankEndsTheString", {"f1 =ab^ cd"}, {kAccepted}, nul("ab"), ""},
        KeyCase{"CaretAtSignEndsTheString", {"f1 =a^@b"}, {kAccepted}, nul("a"), ""},
        KeyCase{"CaretLastStandsForItself", {"f1 =ab^"}, {kAccepted}, nul("ab^"), ""},
        KeyCase{"CaretCaretAndLowerCase", {"f1 =^^x^m"}, {kAccepted}, nul("\x1ex\r"), ""},
        KeyCase{"SemicolonIsText", {"f1 =dir ;list"}, {kAccepted}, nul("dir ;list"), ""},
        KeyCase{"LaterEqualsSignsAreText", {"f1 x =a=b"}, {kAccepted}, nul("a=b"), ""},
        KeyCase{"EmptyValue", {"f1 =", "f2 =b"}, {kAccepted, kAccepted}, nul("") + nul("b"), ""},
        KeyCase{"F2BeforeF1", {"f2 =x", "f1 =a"}, {kError, kAccepted}, nul("a"), ""},
        KeyCase{"F1Twice", {"f1 =a", "f1 =b"}, {kAccepted, kError}, nul("a"), ""},
        KeyCase{"F1WithoutEqualsStillCounts", {"f1", "f2 =b"}, {kError, kAccepted}, nul("b"), ""},
        KeyCase{"BadKeyNumbers",
                {"f11 =a", "f01 =a", "f100 =a", "f1x =a", "f =a", "fx =a", "f1 =a"},
                {kError, kError, kError, kError, kError, kError, kAccepted},
                nul("a"),
                ""},
        KeyCase{"F0IsKeyTen", tenKeys(7), Outcomes(10, kAccepted), sevenEach(10), ""},
        KeyCase{"TenSevenCharacterKeysFitExactly",
                {"f1 =key1abc", "f2 =key2abc", "f3 =key3abc", "f4 =key4abc", "f5 =key5abc",
                 "f6 =key6abc", "f7 =key7abc", "f8 =key8abc", "f9 =key9abc", "f10 =key0abc"},
                Outcomes(10, kAccepted),
                sevenEach(10),
                ""},
        KeyCase{"OneCharacterMoreAndKeyTenIsOver",
                tenKeys(8),
                {kAccepted, kAccepted, kAccepted, kAccepted, kAccepted, kAccepted, kAccepted,
                 kAccepted, kAccepted, kOver},
                nul("key1abcx") + sevenEach(10).substr(8, 64) + "key0abc",
                ""},
        KeyCase{"FullAreaMakesLaterLinesOver",
                {"f1 =" + std::string(79, 'a'), "f2 =", "f3 =x", "f5 =x", "f4", "sf1 =s"},
                {kAccepted, kOver, kOver, kError, kError, kAccepted},
                nul(std::string(79, 'a')),
                nul("s")},
        KeyCase{"SfKeys",
                {"sf1 =x", "s1 =x", "sx1 =x", "sf =x", "sf3 =x", "sf2 = y"},
                {kAccepted, kError, kError, kError, kError, kAccepted},
                "",
                nul("x") + nul(" y")},
        KeyCase{"FAndSfInterleaved",
                {"sf1 =a", "f1 =b", "sf2 =c", "f2 =d"},
                Outcomes(4, kAccepted),
                nul("b") + nul("d"),
                nul("a") + nul("c")},
        KeyCase{"SfAreaFitsExactly",
                {"sf1 =" + std::string(187, 's')},
                {kAccepted},
                "",
                nul(std::string(187, 's'))},
        KeyCase{
            "SfAreaOver", {"sf1 =" + std::string(188, 's')}, {kOver}, "", std::string(188, 's')},
        KeyCase{"KeyNames59", {"fkname =" + k59}, {kError}, "", ""},
        KeyCase{"KeyNames60", {"fkname =" + k60}, {kAccepted}, "", "", k60},
        KeyCase{"KeyNames70", {"fkname =" + k70}, {kAccepted}, "", "", k60},
        KeyCase{"KeyNamesKeepBlanksCaretsAndSemicolons",
                {"fkname = ^M;" + k70},
                {kAccepted},
                "",
                "",
                (" ^M;" + k70).substr(0, 60)},
        KeyCase{"KeyNamesWithoutEquals", {"fkname " + k70}, {kError}, "", ""}),
    kCaseName);

struct KeyRunCase : NamedCase {
  std::string dataFile;
  std::string shown;
  int status;
};

class KeyRuns : public testing::TestWithParam<KeyRunCase> {};

// Goes through the whole program, so it also covers what single lines cannot show: the free space
// reported at the end and the exit status chosen from all the lines.
TEST_P(KeyRuns, ReportTheSpaceLeftOrTheOverflow) {
  MemoryRun run(GetParam().dataFile);
  run.go();
  EXPECT_EQ(run.shown(), GetParam().shown);
  EXPECT_EQ(run.status, GetParam().status);
}

// The Sf-key area has 188 bytes: "x" and its NUL leave 186, a leading blank takes one more, and
// 187 characters leave 0. In the last case f1 fills the F-key area, so f2 is over; f2 still counts
// as given, which makes f3 the key expected and f4 a plain error. With both kinds of failure the
// status is 255.
INSTANTIATE_TEST_SUITE_P(
    Runs, KeyRuns,
    testing::Values(KeyRunCase{"OneCharacter", "sf1 =x\n",
                               "Sf-key: 186 bytes free\r\nFunction complete!!\r\n", 0},
                    KeyRunCase{"BlankAndCharacter", "sf1 = x\n",
                               "Sf-key: 185 bytes free\r\nFunction complete!!\r\n", 0},
                    KeyRunCase{"FullSfArea", "sf1 =" + std::string(187, 's') + "\n",
                               "Sf-key: 0 bytes free\r\nFunction complete!!\r\n", 0},
                    KeyRunCase{"OverAndAPlainError",
                               "f1 =" + std::string(79, 'a') + "\nf2 =\nf4 =x\n",
                               "Over error: f2 =\r\nerror: f4 =x\r\n", 255}),
    kCaseName);

TEST(KeyRun, AreasHoldExactlyTheDefinedKeysFollowedByZeros) {
  MemoryRun run("f1 =ab\nsf1 =c\nsf2 =\n");
  run.go();
  // The file is worth comparing only after a successful run, so the test stops here otherwise.
  ASSERT_EQ(run.status, exit_status::kSuccess);
  // Both areas are expected to be zero up to their ends, so strings left from the file before
  // would fail the test. The empty sf2 needs no byte set here: its NUL looks the same as the free
  // space after it.
  Bytes fArea(field::fKeys.size, 0), sfArea(field::sfKeys.size, 0);
  fArea[0] = 'a';
  fArea[1] = 'b';
  sfArea[0] = 'c';
  const Bytes& after = run.editAfter();
  EXPECT_EQ(Bytes(after.begin() + field::fKeys.offset, after.begin() + field::fKeys.end()), fArea);
  EXPECT_EQ(Bytes(after.begin() + field::sfKeys.offset, after.begin() + field::sfKeys.end()),
            sfArea);
}

}  // namespace

// Key lines whose text is UTF-8 stored in a code page: what the areas and the
// key-name field hold, and each line's outcome and note.
TEST(KeyStringsInACodePage, StoreTheCodePagesBytesAndSayWhatCannotBe) {
  // The second byte of this character in 932 is 5E, the code of "^", so carets have to be found in
  // the text before it is converted or with regard to byte pairs.
  const std::string ta = "\xE3\x82\xBF";  // "タ", 83 5E in 932
  const std::string umlaut = "\xC3\x84";  // "Ä", 8E in 437
  // Expected strings hold code page bytes, while lines and notes are UTF-8. Without `keyNames` the
  // field must keep its old contents. The fkname cases turn on 60 bytes, not 60 characters: 59
  // single bytes leave one byte, too few for a pair, so a blank fills it; 58 and a pair fill the
  // field with 59 characters; two pairs and 50 single bytes make 54 and are refused.
  const struct {
    int codePage;
    std::string line;
    LineOutcome outcome;
    std::string note;
    std::string fKeys;
    std::optional<std::string> keyNames = std::nullopt;
  } cases[] = {
      {437, "f1 =" + umlaut + "ndern^M", kAccepted, "",
       nul("\x8E"
           "ndern\r")},
      {437, "f1 =\\dos ~", kAccepted, "", nul("\\dos ~")},
      {437, "f1 =5\xE2\x82\xAC", kError,
       "\"\xE2\x82\xAC\" is not in code page 437; f1 counts as given", ""},
      {437, "f1 =\xC3", kError, "the byte &C3 is not part of a UTF-8 character", ""},
      // Not only key text: the whole line must be UTF-8.
      {437, "tab = 4 ; \xE9t\xE9", kError, "the byte &E9 is not part of a UTF-8 character", ""},
      // The 0x5E of "タ" is no caret, and "^M" after it is one.
      {932, "f1 =" + ta + "^M", kAccepted, "", nul("\x83\x5E\r")},
      {932, "fkname =" + umlaut + k60, kError, "\"" + umlaut + "\" is not in code page 932", ""},
      {437, "fkname =" + umlaut + k59, kAccepted, "", "", "\x8E" + k59},
      {437, "fkname =" + umlaut + k59 + umlaut + umlaut, kAccepted,
       "only the first 60 characters are stored; 2 more are not", "", "\x8E" + k59},
      {932, "fkname =" + k59 + ta, kAccepted,
       "\"" + ta +
           "\" takes two bytes and only one is left: a blank stands in its place, and "
           "fkname has 60 characters in 60 bytes",
       "", k59 + " "},
      {932, "fkname =" + k59.substr(0, 58) + ta + "x", kAccepted,
       "only the first 59 characters are stored; 1 more is not", "",
       k59.substr(0, 58) + "\x83\x5E"},
      {932, "fkname =" + ta + k59.substr(0, 58), kAccepted, "fkname has 59 characters in 60 bytes",
       "", "\x83\x5E" + k59.substr(0, 58)},
      {932, "fkname =" + ta + ta + k59.substr(0, 50), kError,
       "fkname takes 60 bytes after \"=\" in code page 932; this line has 52 characters in 54 "
       "bytes",
       ""},
  };
  for (const auto& c : cases) {
    const CodePageText codePage(*findCodePage(std::to_string(c.codePage)),
                                openSystemCodePage(c.codePage));
    const Bytes before = makeEditFile();
    // The image and the key state are made anew for each case, as nearly all of them define f1,
    // which a shared state would refuse as given already.
    EditImage image;
    std::copy(before.begin(), before.end(), image.bytes.begin());
    KeyAreas keys{KeyText(codePage)};
    const LineResult result = interpretLine(c.line, image, keys);
    EXPECT_EQ(result.outcome, c.outcome) << c.line;
    EXPECT_EQ(result.note, c.note) << c.line;
    const auto at = [&](const Field& place, std::size_t size) {
      return std::string(image.bytes.begin() + place.offset,
                         image.bytes.begin() + place.offset + size);
    };
    // As many bytes are compared as the case expects, so the area's old contents past the string
    // do not matter here.
    EXPECT_EQ(at(field::fKeys, c.fKeys.size()), c.fKeys) << c.line;
    const std::string oldNames(before.begin() + field::keyNames.offset,
                               before.begin() + field::keyNames.end());
    // The whole field is compared, which shows both that an accepted value fills all 60 bytes and
    // that a refused one changes none.
    EXPECT_EQ(at(field::keyNames, field::keyNames.size), c.keyNames.value_or(oldNames)) << c.line;
  }
}
