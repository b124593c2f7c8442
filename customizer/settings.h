// Setting lines: collecting them from the data file and interpreting them into
// the edit image.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "customizer/bounded_line.h"
#include "customizer/edit_image.h"
#include "customizer/key_areas.h"
#include "customizer/setting_values.h"
#include "datafile/line_reader.h"

inline constexpr std::size_t kMaxSettingLines = 100;
inline constexpr std::uint16_t kTooManyLinesCode = 0x0065;
inline constexpr std::uint16_t kNoSettingLinesCode = 0xFFFF;

// A setting line: a data-file line from its first character that is neither a
// blank nor a TAB.
struct SettingLine {
  // The line as BoundedLine keeps it: what an error report shows of it, and what
  // decides its outcome.
  std::string text;
  std::size_t lineNumber;  // of the data file, counted from 1
  // The bytes of the whole line that `text` does not hold.
  std::size_t unstored = 0;

  // What an error report shows of the line.
  std::string_view echoed() const { return std::string_view(text).substr(0, kEchoedBytes); }
};

// Reads every line of the data file and keeps the setting lines; blank lines and
// lines whose first character past the blanks and TABs is ";" are only counted,
// for the line numbers. A 101st setting line, or none at all, is a Data error; a read
// that fails raises run-time error E.
std::vector<SettingLine> collectSettingLines(LineReader& reader);

// Interprets one setting line into `image`: the keyword runs up to the first
// character below 0x30 and names the row of the keyword table that reads the
// value.
// `unstored` is the bytes of the whole line that `line` does not hold.
LineResult interpretLine(std::string_view line, EditImage& image, KeyAreas& keys,
                         std::size_t unstored = 0);

// Interprets every line in order into `image`, from empty key areas, and with
// key lines read by key packs the areas they name (see packGivenKeys). Returns
// the result of each line, in the order of `lines`.
std::vector<LineResult> interpretAll(const std::vector<SettingLine>& lines, EditImage& image,
                                     KeyAreas& keys);

// The setting lines of lines given one by one on the command line, as
// collectSettingLines reads them from a data file: each counted as a line, and
// the rules of blanks, comments and the number of setting lines alike.
std::vector<SettingLine> collectGivenLines(const std::vector<std::string>& given);

// Whether every one of `results` is an accepted line.
bool allAccepted(const std::vector<LineResult>& results);
