// A row of the keyword table (see keyword_table.h): a keyword, the places of the
// edit image that its lines set, and how a line sets them and --show shows them.
// The setters and showers that rows name take their own row, so that each is
// written once for every keyword it serves.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "customizer/edit_image.h"
#include "customizer/setting_values.h"

class KeyText;
struct KeyAreas;
struct KeywordRow;
struct ShownLine;

// A setting is named by its keyword alone; the keys of an area by the keyword
// and a key number, as "f1" or "sf10".
enum class KeywordKind { setting, keys };

// Interprets a line of `row`: `keyword` is the line's keyword as written (the
// row's name, and a key number for keys), `rest` what follows it as stored, and
// `unstored` how many bytes of the whole line are not stored (see
// bounded_line.h), which the notes count too.
using LineSetter = LineResult (*)(const KeywordRow& row, std::string_view keyword,
                                  std::string_view rest, std::size_t unstored, EditImage& image,
                                  KeyAreas& keys);
// The lines of a data file that give `row` the values `image` holds, with the
// text of key strings and key names as `text` writes it.
using ValueShower = std::vector<ShownLine> (*)(const KeywordRow& row, const EditImage& image,
                                               const KeyText& text);

struct KeywordRow {
  std::string_view name;
  // The places its lines set: one, or a second one (blink's jump) of a nonzero size.
  std::array<Field, 2> places;
  KeywordKind kind;
  LineSetter set;
  ValueShower show;
  // What a value must be ("4 or 8"), for an error line's note and the help;
  // empty where the setter says it itself.
  std::string_view takes;

  const Field& place() const { return places[0]; }
  std::span<const Field> placesSet() const { return {places.data(), places[1].size > 0 ? 2u : 1u}; }
};

// What a value of `row` must be, as a sentence: "tab takes 4 or 8".
std::string whatItTakes(const KeywordRow& row);
