// Random data files that a run accepts whole, for property tests.
#pragma once

#include <random>
#include <string>

// A data file that sets every setting at least once (some several times, the
// last one winning), in the many forms that the rules allow: separators and text
// before the "=", blanks and control characters before a value, comments after
// numbers, hexadecimal numbers wider than 16 bits, raw and caret-notation key
// strings that fit their areas, with comment lines, blank lines and the three
// line ends in between.
std::string randomSoundDataFile(std::mt19937& random);
