#include "datafile/line_end_mask.h"

#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

std::uint64_t portableLineEndMask(const std::uint8_t* bytes) {
  static_assert(std::endian::native == std::endian::little);  // a word's first byte is its lowest
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  constexpr std::uint64_t kLow7 = kOnes * 0x7F;
  // The high bit of each byte that is 0, exactly: no carry passes between bytes.
  const auto zeroBytes = [](std::uint64_t word) {
    return ~(((word & kLow7) + kLow7) | word | kLow7);
  };
  // Gathers the high bits of the eight bytes into the lowest eight bits, in order.
  constexpr std::uint64_t kGather = 0x0102040810204080;
  std::uint64_t mask = 0;
  for (std::size_t at = 0; at < kMaskedBytes; at += sizeof(std::uint64_t)) {
    std::uint64_t word;
    std::memcpy(&word, bytes + at, sizeof word);
    const std::uint64_t ends =
        zeroBytes(word ^ (kOnes * '\r')) | zeroBytes(word ^ (kOnes * '\n')) | zeroBytes(word);
    mask |= ((ends >> 7) * kGather) >> 56 << at;
  }
  return mask;
}

std::uint64_t lineEndMask(const std::uint8_t* bytes) {
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i nul = _mm_setzero_si128();
  std::uint64_t mask = 0;
  for (std::size_t at = 0; at < kMaskedBytes; at += sizeof(__m128i)) {
    const __m128i lanes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at));
    const __m128i ends =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(lanes, cr), _mm_cmpeq_epi8(lanes, lf)),
                     _mm_cmpeq_epi8(lanes, nul));
    mask |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(ends))} << at;
  }
  return mask;
#else
  return portableLineEndMask(bytes);
#endif
}
