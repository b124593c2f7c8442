/*
 * Builds and recognises names made of a mark, a hash of the edit file's name and six letters or
 * digits. The hash depends on that name alone, so a later run rebuilds the same prefix and finds
 * leftovers without any stored list. Only the random tail tells two names of one edit file apart.
 */
#include "writeback/temporary_name.h"

#include <algorithm>

#include "os/text/ascii_case.h"
#include "os/text/hex_digits.h"

namespace {

constexpr std::string_view kMark = ".customizer-";
// Five bytes longer than kMark, so a kept name has 40 bytes, not 35, and fails the length test in
// isTemporaryOf.
constexpr std::string_view kKeptMark = ".customizer-kept-";
constexpr std::string_view kLetters =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr std::size_t kRandomLetters = 6;

// FNV-1a: a stable hash, the same in every run.
std::uint64_t hashOf(std::string_view text) {
  std::uint64_t hash = 0xcbf29ce484222325;
  for (const char c : text) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3;
  }
  return hash;
}

std::string prefixOf(std::string_view editName, std::string_view mark = kMark) {
  std::string prefix(mark);
  const std::uint64_t hash = hashOf(editName);
  // Highest four bits first, leading zeros kept, so the hash fills 16 digits whatever its value.
  for (int shift = 60; shift >= 0; shift -= 4)
    prefix += text::asciiLower(text::hexDigit(static_cast<unsigned>(hash >> shift)));
  return prefix + '-';
}

std::string withRandomLetters(std::string name, std::uint64_t random) {
  // Takes base-62 digits, lowest first: a random of 63 gives "bbaaaa".
  for (std::size_t i = 0; i < kRandomLetters; ++i) {
    name += kLetters[random % kLetters.size()];
    random /= kLetters.size();
  }
  return name;
}

}  // namespace

std::string temporaryName(std::string_view editName, std::uint64_t random) {
  return withRandomLetters(prefixOf(editName), random);
}

std::string keptName(std::string_view editName, std::uint64_t random) {
  return withRandomLetters(prefixOf(editName, kKeptMark), random);
}

bool isTemporaryOf(std::string_view name, std::string_view editName) {
  const std::string prefix = prefixOf(editName);
  if (name.size() != prefix.size() + kRandomLetters || !name.starts_with(prefix)) return false;
  return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                     [](char c) { return kLetters.find(c) != std::string_view::npos; });
}
