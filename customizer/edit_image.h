// EditImage: the in-memory copy of the edit file, and the file's format: its
// length, its version word and the places that settings change. An image is
// bytes alone; the file it was loaded from is held beside it (see
// loaded_edit_file.h).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// The load reads into a buffer larger than the file, so that a too long file is
// noticed.
inline constexpr std::size_t kImageBufferSize = 12002;
inline constexpr std::size_t kEditFileLength = 11009;
inline constexpr std::uint16_t kVersionWord = 0x0502;
// The Data error code for a file of the right length with a wrong version word.
inline constexpr std::uint16_t kWrongVersionCode = 0x2B01;

// One place of the edit file.
struct Field {
  std::uint16_t offset;
  std::uint16_t size;
  std::uint16_t end() const { return static_cast<std::uint16_t>(offset + size); }
};

// The places that settings write; no other byte of the file is ever changed. The
// version word is only compared.
namespace field {
// The conditional jump that makes the cursor blink or not (0x74 or 0x75).
inline constexpr Field blinkJump{0x1D33, 1};
inline constexpr Field tab{0x25FE, 1};
inline constexpr Field indent{0x25FF, 1};
inline constexpr Field insert{0x2600, 1};
inline constexpr Field color{0x2607, 2};
inline constexpr Field bcolor{0x2609, 1};
inline constexpr Field fcolor{0x260A, 1};
inline constexpr Field ccolor{0x260B, 1};
inline constexpr Field blink{0x260C, 1};
inline constexpr Field wwrap{0x261E, 2};
inline constexpr Field keyNames{0x26EA, 60};
inline constexpr Field fKeys{0x2726, 80};
inline constexpr Field version{0x2776, 2};
inline constexpr Field sfKeys{0x2784, 188};
}  // namespace field

// What the places of the switches hold (insert, indent, blink).
inline constexpr std::uint8_t kSwitchOff = 0x00;
inline constexpr std::uint8_t kSwitchOn = 0xFF;
// The jump at field::blinkJump: jump if equal with the cursor steady, if not equal
// with it blinking.
inline constexpr std::uint8_t kBlinkOffJump = 0x74;
inline constexpr std::uint8_t kBlinkOnJump = 0x75;

struct EditImage {
  std::array<std::uint8_t, kEditFileLength> bytes{};

  // Stores `value` in byte `index` of `place`.
  void put(const Field& place, std::uint8_t value, std::size_t index = 0);
  // Stores a little-endian word in a two-byte place.
  void putWord(const Field& place, std::uint16_t value);
  std::uint16_t word(std::uint16_t offset) const;
};
