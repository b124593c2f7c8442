// EditImage: the in-memory copy of the edit file, the file's format (its length,
// its version word and the field map of the places that settings change), the
// name normaliser, and the load, check and write-back of the file.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/run_context.h"

// The image buffer is larger than the file so that a too long file is noticed.
inline constexpr std::size_t kImageBufferSize = 12002;
inline constexpr std::size_t kEditFileLength = 11009;
inline constexpr std::uint16_t kVersionWord = 0x0502;
// The Data error code for a file of the right length with a wrong version word.
inline constexpr std::uint16_t kWrongVersionCode = 0x2B01;

// One place of the edit file.
struct Field {
  std::string_view name;
  std::uint16_t offset;
  std::uint16_t size;
  std::uint16_t end() const { return static_cast<std::uint16_t>(offset + size); }
};

namespace field {
// The conditional jump that makes the cursor blink or not (0x74 or 0x75).
inline constexpr Field blinkJump{"blinkJump", 0x1D33, 1};
inline constexpr Field tab{"tab", 0x25FE, 1};
inline constexpr Field indent{"indent", 0x25FF, 1};
inline constexpr Field insert{"insert", 0x2600, 1};
inline constexpr Field color{"color", 0x2607, 2};
inline constexpr Field bcolor{"bcolor", 0x2609, 1};
inline constexpr Field fcolor{"fcolor", 0x260A, 1};
inline constexpr Field ccolor{"ccolor", 0x260B, 1};
inline constexpr Field blink{"blink", 0x260C, 1};
inline constexpr Field wwrap{"wwrap", 0x261E, 2};
inline constexpr Field keyNames{"keyNames", 0x26EA, 60};
inline constexpr Field fKeys{"fKeys", 0x2726, 80};
inline constexpr Field version{"version", 0x2776, 2};
inline constexpr Field sfKeys{"sfKeys", 0x2784, 188};
}  // namespace field

// Every place that a setting writes. No other byte of the file is ever changed.
inline constexpr std::array kFieldMap = {
    field::blinkJump, field::tab,    field::indent, field::insert, field::color,
    field::bcolor,    field::fcolor, field::ccolor, field::blink,  field::wwrap,
    field::keyNames,  field::fKeys,  field::sfKeys};

// One of the two areas into which key strings are packed, each ended by NUL.
struct KeyArea {
  explicit KeyArea(const Field& area) : place(area), fill(area.offset) {}

  std::uint16_t start() const { return place.offset; }
  std::uint16_t end() const { return place.end(); }  // the first byte past the area
  std::size_t freeBytes() const { return fill < end() ? end() - fill : 0; }

  Field place;
  // Just past the last string stored; may pass end() once a string did not fit.
  std::size_t fill;
  int nextKey = 1;  // the number of the key that must be defined next
};

struct EditImage {
  std::array<std::uint8_t, kImageBufferSize> bytes{};
  // The number of bytes the load read: kEditFileLength once the image is valid.
  std::size_t length = 0;
  // The name the file was opened by, kept for the write-back.
  std::string name;
  KeyArea fKeys{field::fKeys};
  KeyArea sfKeys{field::sfKeys};

  // Stores `value` in byte `index` of `place`.
  void put(const Field& place, std::uint8_t value, std::size_t index = 0);
  // Stores a little-endian word in a two-byte place.
  void putWord(const Field& place, std::uint16_t value);
  std::uint16_t word(std::uint16_t offset) const;
};

struct NormalisedName {
  std::string name;
  bool typedEmpty;
};

// The name to open for a typed name: letters upper-cased, except one that follows
// a byte of 0x80 or more, and `defaultExtension` appended when the name holds no
// "." anywhere.
NormalisedName normaliseName(std::string_view typed, std::string_view defaultExtension);

// Normalises `editName` with ".ARY", reads the file into `image` and checks its
// length and version word. A file that cannot be opened or read raises run-time
// error E; a wrong length or version word ends the run with a Data error. Returns
// only with a valid image.
void loadEditImage(EditImage& image, std::string_view editName, const RunContext& run);

// Reports `code` as four hex digits, a tab and "Data error", then "end", and ends
// the program with exit_status::kDataError. Nothing is written.
[[noreturn]] void dataError(const RunContext& run, std::uint16_t code);

// The end of a run without error lines: zero-fills both key areas past their
// fill positions, reports the Sf-key area's free bytes and replaces the edit
// file's contents with the image. Ends the program.
[[noreturn]] void finishAndWriteBack(EditImage& image, const RunContext& run);
