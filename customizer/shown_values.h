// How --show writes the value of each row of the keyword table: the line that
// gives the value the image holds, or a comment saying what the image holds and
// why no line gives it. Each is a ValueShower of the keyword table and reads the
// places of its row.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "customizer/edit_image.h"
#include "customizer/keyword_row.h"

// How a comment of --show starts.
inline constexpr std::string_view kCommentStart = "; ";

struct ShownLine {
  // A setting line, or a comment (kCommentStart, what and why) where no setting
  // line can give the image's value.
  std::string text;
  bool settable;
};

// The byte is the tab width minus 1.
std::vector<ShownLine> showTab(const KeywordRow& row, const EditImage& image);

// kSwitchOff as 0, kSwitchOn as 1.
std::vector<ShownLine> showSwitch(const KeywordRow& row, const EditImage& image);

// A switch whose second place holds the jump that goes with it.
std::vector<ShownLine> showBlink(const KeywordRow& row, const EditImage& image);

// The character whose code less 48 both bytes hold.
std::vector<ShownLine> showColor(const KeywordRow& row, const EditImage& image);

// A colour byte, in hex, followed by a comment naming it as a text attribute
// ("bcolor = &1F ; bright white on blue"), which a run reads past.
std::vector<ShownLine> showColourByte(const KeywordRow& row, const EditImage& image);

// The word plus 1: the width, or 0 for off.
std::vector<ShownLine> showWordWrap(const KeywordRow& row, const EditImage& image);

// The key-name field as it stands.
std::vector<ShownLine> showKeyNames(const KeywordRow& row, const EditImage& image);

// The line of key `number` (1 to 10) of the area at the row's place, in caret
// notation, "fN =" for an empty string; for a string that no line can write, a
// comment and the line with an empty value; for a key past the strings of an area
// that is not strings followed by zeros, the comment alone.
std::vector<ShownLine> showKey(const KeywordRow& row, const EditImage& image, int number);

// The key lines of the area at the row's place up to the last key that holds a
// string, in caret notation, and a comment where the area is not strings
// followed by zeros.
std::vector<ShownLine> showKeys(const KeywordRow& row, const EditImage& image);
