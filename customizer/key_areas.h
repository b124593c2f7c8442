// Key areas: the two areas of the edit image into which the strings of the
// function keys f1 to f10 and the Sf keys sf1 to sf10 are packed, one after
// another, each ended by NUL.
//
// A run reads key lines in one of two ways. In order, as the dialogue does, it
// fills each area from its start (see key_strings.h) and then finishes it: the
// bytes past the last string are zeroed, so that the keys no line defined are
// empty and no string of the file before remains. By key, each line gives the
// string of its key, and the area is packed again from the strings the image held
// with those given in their place; an area that no line names is left as it is.
// Read back, an area is the strings of keys 1 to 10 as far as it holds them.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "customizer/edit_image.h"

// The keys of an area: 1 to 10.
inline constexpr int kKeysPerArea = 10;

// How key lines are read: in order, each key once after the ones before it and
// the area rebuilt from its start; or by key, in any order, each key once, the
// keys that no line names keeping their strings.
enum class KeyLines { inOrder, byKey };

// A key's string as a line gives it, when key lines are read by key.
struct GivenKey {
  std::string bytes;  // as far as the line stores them
  std::size_t size;   // of the whole string, without its NUL
  std::size_t line;   // the index of the line among the run's setting lines
};

// One of the two areas into which key strings are packed, and how far it is filled.
struct KeyArea {
  explicit KeyArea(const Field& area) : place(area), fill(area.offset) {}

  std::uint16_t start() const { return place.offset; }
  std::uint16_t end() const { return place.end(); }  // the first byte past the area
  std::size_t freeBytes() const { return fill < end() ? end() - fill : 0; }

  Field place;
  // Just past the last string stored; may pass end() once a string did not fit.
  std::size_t fill;
  int nextKey = 1;  // in order: the number of the key that must be defined next
  // By key: the string that a line gave each key, from key 1.
  std::array<std::optional<GivenKey>, kKeysPerArea> given;
};

// The state of both areas while a run's setting lines are interpreted.
struct KeyAreas {
  KeyLines lines = KeyLines::inOrder;
  // By key: the index of the line being interpreted, which GivenKey keeps.
  std::size_t line = 0;
  KeyArea fKeys{field::fKeys};
  KeyArea sfKeys{field::sfKeys};

  // The area at `place`, one of the two.
  KeyArea& at(const Field& place) { return place.offset == fKeys.place.offset ? fKeys : sfKeys; }
  const KeyArea& at(const Field& place) const {
    return place.offset == fKeys.place.offset ? fKeys : sfKeys;
  }
};

// Whether no line of the data file defined a key of `area`.
bool namesNoKey(const KeyArea& area);

// Zeroes each area from its fill position to its end.
void zeroFreeKeySpace(EditImage& image, const KeyAreas& keys);

// Zero-fills the key areas past their fill positions; by key, an area of which no
// line defined a key is left as the image holds it. Returns the bytes that the
// Sf-key area has free.
std::size_t finishKeyAreas(EditImage& image, const KeyAreas& keys);

// A key area read back as a run leaves it.
struct KeyAreaStrings {
  // The strings of keys 1 to 10, in order, as far as the area holds them.
  std::vector<std::string> keys;
  // Where the area stops being strings followed by zeros, from its start; the
  // area's size when it is such strings to its end.
  std::size_t wellFormedTo;
};

KeyAreaStrings readKeyArea(const EditImage& image, const Field& area);

// Whether the area at `place` of `image` is strings followed by zeros to its end.
bool isWellFormed(const EditImage& image, const Field& place);
