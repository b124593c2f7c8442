// The bytes the line reader looks for among 64 bytes of a block, found at once:
// bit i of each mask tells about byte i. One pass over the window gives every
// mask, so that the reader never goes back over a byte. Each way of finding them
// gives the same masks; the fastest the machine has is chosen when the program
// runs (line_scan.h).
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__aarch64__)
#include <arm_neon.h>
#endif

inline constexpr std::size_t kMaskedBytes = 64;

// Each function below is a loop over the vectors of a window, unrolled: the
// shifts that place their bits are then constants.

struct WindowMasks {
  std::uint64_t ends;        // CR, LF and NUL
  std::uint64_t crs;         // CR
  std::uint64_t lfs;         // LF
  std::uint64_t blanks;      // 0x20 and TAB, which a line's first character may follow
  std::uint64_t semicolons;  // ";", which starts a comment
};

// In plain code, a word of eight bytes at a time.
inline WindowMasks portableWindowMasks(const std::uint8_t* bytes) {
  static_assert(std::endian::native == std::endian::little);  // a word's first byte is its lowest
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  constexpr std::uint64_t kLow7 = kOnes * 0x7F;
  // The high bit of each byte of `word` that is `byte`, exactly: no carry passes
  // between bytes.
  const auto matches = [](std::uint64_t word, std::uint8_t byte) {
    const std::uint64_t diff = word ^ (kOnes * byte);
    return ~(((diff & kLow7) + kLow7) | diff | kLow7);
  };
  // Gathers the high bits of the eight bytes into the lowest eight bits, in order.
  const auto gathered = [](std::uint64_t highBits, std::size_t at) {
    constexpr std::uint64_t kGather = 0x0102040810204080;
    return ((highBits >> 7) * kGather) >> 56 << at;
  };
  WindowMasks masks{};
#pragma GCC unroll 8
  for (std::size_t at = 0; at < kMaskedBytes; at += sizeof(std::uint64_t)) {
    std::uint64_t word;
    std::memcpy(&word, bytes + at, sizeof word);
    const std::uint64_t crs = matches(word, '\r');
    const std::uint64_t lfs = matches(word, '\n');
    masks.ends |= gathered(crs | lfs | matches(word, 0), at);
    masks.crs |= gathered(crs, at);
    masks.lfs |= gathered(lfs, at);
    masks.blanks |= gathered(matches(word, ' ') | matches(word, '\t'), at);
    masks.semicolons |= gathered(matches(word, ';'), at);
  }
  return masks;
}

#if defined(__x86_64__)
// Every x86-64 has SSE2: 16 bytes at a time.
inline WindowMasks sse2WindowMasks(const std::uint8_t* bytes) {
  const auto bits = [](__m128i matches, std::size_t at) {
    return std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(matches))} << at;
  };
  WindowMasks masks{};
#pragma GCC unroll 8
  for (std::size_t at = 0; at < kMaskedBytes; at += sizeof(__m128i)) {
    const __m128i lanes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at));
    const __m128i crs = _mm_cmpeq_epi8(lanes, _mm_set1_epi8('\r'));
    const __m128i lfs = _mm_cmpeq_epi8(lanes, _mm_set1_epi8('\n'));
    const __m128i nuls = _mm_cmpeq_epi8(lanes, _mm_setzero_si128());
    masks.ends |= bits(_mm_or_si128(_mm_or_si128(crs, lfs), nuls), at);
    masks.crs |= bits(crs, at);
    masks.lfs |= bits(lfs, at);
    masks.blanks |= bits(_mm_or_si128(_mm_cmpeq_epi8(lanes, _mm_set1_epi8(' ')),
                                      _mm_cmpeq_epi8(lanes, _mm_set1_epi8('\t'))),
                         at);
    masks.semicolons |= bits(_mm_cmpeq_epi8(lanes, _mm_set1_epi8(';')), at);
  }
  return masks;
}

// One bit a byte, shifted to `at`, from lanes of 0 or 0xFF.
[[gnu::target("avx2")]] inline std::uint64_t avx2Bits(__m256i matches, std::size_t at) {
  return std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(matches))} << at;
}

// Where the machine has AVX2: 32 bytes at a time. Call it only from code built
// for AVX2.
[[gnu::target("avx2")]] inline WindowMasks avx2WindowMasks(const std::uint8_t* bytes) {
  WindowMasks masks{};
#pragma GCC unroll 8
  for (std::size_t at = 0; at < kMaskedBytes; at += sizeof(__m256i)) {
    const __m256i lanes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + at));
    const __m256i crs = _mm256_cmpeq_epi8(lanes, _mm256_set1_epi8('\r'));
    const __m256i lfs = _mm256_cmpeq_epi8(lanes, _mm256_set1_epi8('\n'));
    const __m256i nuls = _mm256_cmpeq_epi8(lanes, _mm256_setzero_si256());
    masks.ends |= avx2Bits(_mm256_or_si256(_mm256_or_si256(crs, lfs), nuls), at);
    masks.crs |= avx2Bits(crs, at);
    masks.lfs |= avx2Bits(lfs, at);
    masks.blanks |= avx2Bits(_mm256_or_si256(_mm256_cmpeq_epi8(lanes, _mm256_set1_epi8(' ')),
                                             _mm256_cmpeq_epi8(lanes, _mm256_set1_epi8('\t'))),
                             at);
    masks.semicolons |= avx2Bits(_mm256_cmpeq_epi8(lanes, _mm256_set1_epi8(';')), at);
  }
  return masks;
}
// Where the machine has AVX-512: the whole window at once, each comparison a
// mask, in about half the instructions of AVX2. Call it only from code built for AVX-512.
[[gnu::target("avx512bw")]] inline WindowMasks avx512WindowMasks(const std::uint8_t* bytes) {
  const __m512i lanes = _mm512_loadu_si512(bytes);
  const std::uint64_t crs = _mm512_cmpeq_epi8_mask(lanes, _mm512_set1_epi8('\r'));
  const std::uint64_t lfs = _mm512_cmpeq_epi8_mask(lanes, _mm512_set1_epi8('\n'));
  const std::uint64_t nuls = _mm512_cmpeq_epi8_mask(lanes, _mm512_setzero_si512());
  return {crs | lfs | nuls, crs, lfs,
          _mm512_cmpeq_epi8_mask(lanes, _mm512_set1_epi8(' ')) |
              _mm512_cmpeq_epi8_mask(lanes, _mm512_set1_epi8('\t')),
          _mm512_cmpeq_epi8_mask(lanes, _mm512_set1_epi8(';'))};
}
#endif

#if defined(__aarch64__)
// Every 64-bit ARM has NEON: 16 bytes at a time.
inline WindowMasks neonWindowMasks(const std::uint8_t* bytes) {
  // One bit a byte from lanes of 0 or 0xFF: each lane keeps its own bit, and
  // adding neighbours three times gathers them into two bytes.
  const auto bits = [](uint8x16_t matches, std::size_t at) {
    const uint8x16_t kBit = {1, 2, 4, 8, 16, 32, 64, 128, 1, 2, 4, 8, 16, 32, 64, 128};
    uint8x16_t kept = vandq_u8(matches, kBit);
    kept = vpaddq_u8(kept, kept);
    kept = vpaddq_u8(kept, kept);
    kept = vpaddq_u8(kept, kept);
    return std::uint64_t{vgetq_lane_u16(vreinterpretq_u16_u8(kept), 0)} << at;
  };
  WindowMasks masks{};
#pragma GCC unroll 8
  for (std::size_t at = 0; at < kMaskedBytes; at += 16) {
    const uint8x16_t lanes = vld1q_u8(bytes + at);
    const uint8x16_t crs = vceqq_u8(lanes, vdupq_n_u8('\r'));
    const uint8x16_t lfs = vceqq_u8(lanes, vdupq_n_u8('\n'));
    const uint8x16_t nuls = vceqq_u8(lanes, vdupq_n_u8(0));
    masks.ends |= bits(vorrq_u8(vorrq_u8(crs, lfs), nuls), at);
    masks.crs |= bits(crs, at);
    masks.lfs |= bits(lfs, at);
    masks.blanks |=
        bits(vorrq_u8(vceqq_u8(lanes, vdupq_n_u8(' ')), vceqq_u8(lanes, vdupq_n_u8('\t'))), at);
    masks.semicolons |= bits(vceqq_u8(lanes, vdupq_n_u8(';')), at);
  }
  return masks;
}
#endif
