/*
 * Feeds key sequences to a LineEditor and compares both the finished line and the exact bytes
 * echoed. Each EditCase gives the template, the keys, the encoding and the limit; typed and the +
 * operators put the key lists together. ScreenEcho gathers the echo, and one parameterized test
 * runs every case of both suites.
 */
#include "console/line_editor.h"

#include <gtest/gtest.h>

#include <optional>

#include "tests/test_cases.h"

namespace {

const Key kEnter{EditKey::enter};
const Key kBackspace{EditKey::erase};
const Key kEsc{EditKey::escape};
const Key kF1{EditKey::copyOne};
const Key kF3{EditKey::copyRest};
const Key kDel{EditKey::skipOne};
const Key kCtrlD{EditKey::endOfInput};

using Keys = std::vector<Key>;

// The character keys for `text`: one per whole UTF-8 character, or per byte, as
// a key reader delivers them.
Keys typed(std::string_view text, bool utf8 = true) {
  // With utf8 false, "é" becomes two keys, one for C3 and one for A9.
  Keys keys;
  for (std::string& character : splitCharacters(text, utf8))
    keys.push_back({EditKey::character, std::move(character)});
  return keys;
}

// The left list is taken by value and extended, so a chain of + builds up from left to right
// without changing a named list.
Keys operator+(Keys a, const Keys& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
Keys operator+(Keys a, const Key& b) {
  a.push_back(b);
  return a;
}
// Lets a case start with a single key, as in kBackspace + typed("a"); the braces make that key a
// list of one.
Keys operator+(const Key& a, const Keys& b) {
  return Keys{a} + b;
}

struct ScreenEcho : EchoOutput {
  // The echoes are joined in order, so a case fixes their bytes and sequence but not how they were
  // divided among calls.
  std::string shown;
  void echo(std::string_view bytes) override { shown += bytes; }
};

struct EditCase : NamedCase {
  std::string previous;
  Keys keys;
  // The line, or nothing when the keys end the input.
  std::optional<std::string> line;
  std::string echo;
  // Cases are filled in by position, so one that sets maxBytes has to spell out utf8 before it.
  bool utf8 = true;
  std::size_t maxBytes = 127;
};

class LineEditorCases : public testing::TestWithParam<EditCase> {};

TEST_P(LineEditorCases, GiveTheLineAndTheEcho) {
  const EditCase& c = GetParam();
  ScreenEcho screen;
  LineEditor editor(c.previous, c.maxBytes, c.utf8, screen);
  // Stays without a value when the input ends, which keeps that result apart from an empty line
  // finished with Enter.
  std::optional<std::string> line;
  LineEditor::State state = LineEditor::State::editing;
  for (const Key& key : c.keys) {
    // Stops the test before a key is pressed on an editor that has already finished.
    ASSERT_EQ(state, LineEditor::State::editing) << "a key after the end";
    state = editor.press(key);
  }
  // A case must end with a key that finishes the line or the input; otherwise there is no result
  // to compare.
  ASSERT_NE(state, LineEditor::State::editing);
  if (state == LineEditor::State::lineDone) line = editor.line();
  EXPECT_EQ(line, c.line);
  EXPECT_EQ(screen.shown, c.echo);
}

// In BackspaceStepsBackInTheTemplate two F1 keys copy "xy" and leave the template position at 2;
// Backspace takes it to 1, so the next F1 copies "y" again. In F3StopsAtTheLimitWithOneBell "abc"
// fills the 3 bytes, "d" is refused, and "e" and "f" are not tried.
INSTANTIATE_TEST_SUITE_P(
    Template, LineEditorCases,
    testing::Values(
        EditCase{"TypedCharactersAndEnter", "", typed("ab") + kEnter, "ab", "ab\r"},
        EditCase{"BackspaceErasesTheLast", "", typed("abc") + kBackspace + kEnter, "ab",
                 "abc\b \b\r"},
        EditCase{"BackspaceOnAnEmptyLineDoesNothing", "", kBackspace + typed("a") + kEnter, "a",
                 "a\r"},
        EditCase{"F1CopiesTheNextCharacter", "xyz", Keys{kF1, kF1, kEnter}, "xy", "xy\r"},
        EditCase{"ATypedCharacterStandsOverOne", "xyz", typed("a") + kF1 + kEnter, "ay", "ay\r"},
        EditCase{"F3CopiesTheRest", "xyz", typed("a") + kF3 + kEnter, "ayz", "ayz\r"},
        EditCase{"DelSkipsOne", "xyz", Keys{kDel, kF3, kEnter}, "yz", "yz\r"},
        EditCase{"BackspaceStepsBackInTheTemplate", "xyz", Keys{kF1, kF1, kBackspace, kF1, kEnter},
                 "xy", "xy\b \by\r"},
        EditCase{"EscAbandonsTheLineAndStartsTheTemplateAgain", "xyz",
                 typed("ab") + kEsc + kF1 + kEnter, "x", "ab\b \b\b \bx\r"},
        EditCase{"NothingToCopyPastTheTemplatesEnd", "x", Keys{kF1, kF1, kF3, kDel, kEnter}, "x",
                 "x\r"},
        EditCase{"CtrlDOnAnEmptyLineEndsTheInput", "xyz", Keys{kCtrlD}, std::nullopt, ""},
        EditCase{"CtrlDAfterTextIsIgnored", "", typed("a") + kCtrlD + kEnter, "a", "a\r"},
        EditCase{"ACharacterPastTheLimitRingsTheBell", "", typed("abcd") + kEnter, "abc", "abc\a\r",
                 true, 3},
        EditCase{"F3StopsAtTheLimitWithOneBell", "abcdef", Keys{kF3, kEnter}, "abc", "abc\a\r",
                 true, 3}),
    kCaseName);

// "é" is C3 A9, "€" E2 82 AC.
INSTANTIATE_TEST_SUITE_P(
    Characters, LineEditorCases,
    testing::Values(
        EditCase{"Utf8BackspaceErasesAWholeCharacter", "",
                 typed("é") + kBackspace + typed("ed") + kEnter, "ed", "é\b \bed\r"},
        EditCase{"BytesBackspaceErasesOneByte", "", typed("é", false) + kBackspace + kEnter, "\xC3",
                 "é\b \b\r", false},
        EditCase{"Utf8F1CopiesAWholeCharacter", "éa", Keys{kF1, kEnter}, "é", "é\r"},
        EditCase{"BytesF1CopiesOneByte", "éa", Keys{kF1, kEnter}, "\xC3", "\xC3\r", false},
        EditCase{"Utf8DelSkipsAWholeCharacter", "éa", Keys{kDel, kF1, kEnter}, "a", "a\r"},
        EditCase{"Utf8ATypedCharacterStandsOverAWholeOne", "€a", typed("x") + kF1 + kEnter, "xa",
                 "xa\r"},
        EditCase{"Utf8BackspaceStepsBackOneWholeCharacter", "é€",
                 Keys{kF3, kBackspace, kF1, kEnter}, "é€", "é€\b \b€\r"},
        EditCase{"Utf8EscErasesEachWholeCharacter", "", typed("éa") + kEsc + kEnter, "",
                 "éa\b \b\b \b\r"},
        EditCase{"Utf8ACharacterThatDoesNotFitWholeIsRefused", "", typed("abéc") + kEnter, "abc",
                 "ab\ac\r", true, 3},
        EditCase{"Utf8F3StopsBeforeACharacterThatDoesNotFit", "a€", Keys{kF3, kEnter}, "a", "a\a\r",
                 true, 3},
        EditCase{"Utf8StrayBytesOfTheTemplateAreCharactersOfTheirOwn", "\xA9\xC3x",
                 Keys{kF1, kF1, kEnter}, "\xA9\xC3", "\xA9\xC3\r"}),
    kCaseName);

}  // namespace
