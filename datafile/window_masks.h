// The bytes the line reader looks for among 64 bytes of a block, found at once
// with the vectors of the processor: bit i of each mask tells about byte i. Each
// way of finding them gives the same masks; the fastest the machine has is
// chosen when the program runs (line_scan.h).
//
// The masks come in three parts, so that a window costs only what it needs: its
// line ends and semicolons, which every window needs, with whether it holds a NUL
// at all; the blanks, needed only where a line starts with something other than
// ";" or its end; and the NULs, needed only where there is one.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__aarch64__)
#include <arm_neon.h>
#elif defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif

inline constexpr std::size_t kMaskedBytes = 64;

struct WindowMasks {
  std::uint64_t ends;        // CR, LF and NUL
  std::uint64_t crs;         // CR
  std::uint64_t lfs;         // LF
  std::uint64_t blanks;      // 0x20 and TAB, which a line's first character may follow
  std::uint64_t semicolons;  // ";", which starts a comment
};

// The part of the masks that every window needs.
struct LineMasks {
  std::uint64_t crs;
  std::uint64_t lfs;
  std::uint64_t semicolons;
  bool holdsNul;  // some byte of the window is NUL
};

// Each way below is a struct of the three parts. Each part is a loop over the
// vectors of a window, unrolled: the shifts that place their bits are then
// constants.

#if defined(__x86_64__)
// Every x86-64 has SSE2: 16 bytes at a time.
struct Sse2Masks {
  static std::uint64_t bits(__m128i matches, std::size_t at) {
    return std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(matches))} << at;
  }
  static __m128i lanes(const std::uint8_t* bytes, std::size_t at) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at));
  }

  static LineMasks lines(const std::uint8_t* bytes) {
    LineMasks masks{};
    __m128i least = _mm_set1_epi8(-1);
#pragma GCC unroll 4
    for (std::size_t at = 0; at < kMaskedBytes; at += sizeof(__m128i)) {
      const __m128i v = lanes(bytes, at);
      masks.crs |= bits(_mm_cmpeq_epi8(v, _mm_set1_epi8('\r')), at);
      masks.lfs |= bits(_mm_cmpeq_epi8(v, _mm_set1_epi8('\n')), at);
      masks.semicolons |= bits(_mm_cmpeq_epi8(v, _mm_set1_epi8(';')), at);
      least = _mm_min_epu8(least, v);
    }
    masks.holdsNul = _mm_movemask_epi8(_mm_cmpeq_epi8(least, _mm_setzero_si128())) != 0;
    return masks;
  }
  static std::uint64_t blanks(const std::uint8_t* bytes) {
    std::uint64_t mask = 0;
#pragma GCC unroll 4
    for (std::size_t at = 0; at < kMaskedBytes; at += sizeof(__m128i)) {
      const __m128i v = lanes(bytes, at);
      mask |= bits(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(' ')),
                                _mm_cmpeq_epi8(v, _mm_set1_epi8('\t'))),
                   at);
    }
    return mask;
  }
  static std::uint64_t nuls(const std::uint8_t* bytes) {
    std::uint64_t mask = 0;
#pragma GCC unroll 4
    for (std::size_t at = 0; at < kMaskedBytes; at += sizeof(__m128i))
      mask |= bits(_mm_cmpeq_epi8(lanes(bytes, at), _mm_setzero_si128()), at);
    return mask;
  }
};

// Where the machine has AVX2: 32 bytes at a time. Call it only from code built
// for AVX2.
struct Avx2Masks {
  [[gnu::target("avx2")]] static std::uint64_t bits(__m256i matches, std::size_t at) {
    return std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(matches))} << at;
  }
  [[gnu::target("avx2")]] static __m256i lanes(const std::uint8_t* bytes, std::size_t at) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + at));
  }

  // The bytes of the window's two halves that are `byte`.
  [[gnu::target("avx2")]] static std::uint64_t matches(__m256i first, __m256i second, char byte) {
    const __m256i wanted = _mm256_set1_epi8(byte);
    return bits(_mm256_cmpeq_epi8(first, wanted), 0) | bits(_mm256_cmpeq_epi8(second, wanted), 32);
  }

  [[gnu::target("avx2")]] static LineMasks lines(const std::uint8_t* bytes) {
    LineMasks masks{};
    const __m256i first = lanes(bytes, 0), second = lanes(bytes, 32);
    masks.crs = matches(first, second, '\r');
    masks.lfs = matches(first, second, '\n');
    masks.semicolons = matches(first, second, ';');
    const __m256i nuls = _mm256_cmpeq_epi8(_mm256_min_epu8(first, second), _mm256_setzero_si256());
    masks.holdsNul = !_mm256_testz_si256(nuls, nuls);
    return masks;
  }
  [[gnu::target("avx2")]] static std::uint64_t blanks(const std::uint8_t* bytes) {
    const __m256i first = lanes(bytes, 0), second = lanes(bytes, 32);
    return matches(first, second, ' ') | matches(first, second, '\t');
  }
  [[gnu::target("avx2")]] static std::uint64_t nuls(const std::uint8_t* bytes) {
    return matches(lanes(bytes, 0), lanes(bytes, 32), '\0');
  }
};

// Where the machine has AVX-512: the whole window at once, each comparison a
// mask. Call it only from code built for AVX-512.
struct Avx512Masks {
  [[gnu::target("avx512bw")]] static std::uint64_t matches(const std::uint8_t* bytes, char byte) {
    return _mm512_cmpeq_epi8_mask(_mm512_loadu_si512(bytes), _mm512_set1_epi8(byte));
  }
  [[gnu::target("avx512bw")]] static LineMasks lines(const std::uint8_t* bytes) {
    return {matches(bytes, '\r'), matches(bytes, '\n'), matches(bytes, ';'),
            matches(bytes, '\0') != 0};
  }
  [[gnu::target("avx512bw")]] static std::uint64_t blanks(const std::uint8_t* bytes) {
    return matches(bytes, ' ') | matches(bytes, '\t');
  }
  [[gnu::target("avx512bw")]] static std::uint64_t nuls(const std::uint8_t* bytes) {
    return matches(bytes, '\0');
  }
};
#endif

#if defined(__aarch64__)
// Every 64-bit ARM has NEON: 16 bytes at a time.
struct NeonMasks {
  // One bit a byte from lanes of 0 or 0xFF: each lane keeps its own bit, and
  // adding neighbours three times gathers them into two bytes.
  static std::uint64_t bits(uint8x16_t matches, std::size_t at) {
    const uint8x16_t kBit = {1, 2, 4, 8, 16, 32, 64, 128, 1, 2, 4, 8, 16, 32, 64, 128};
    uint8x16_t kept = vandq_u8(matches, kBit);
    kept = vpaddq_u8(kept, kept);
    kept = vpaddq_u8(kept, kept);
    kept = vpaddq_u8(kept, kept);
    return std::uint64_t{vgetq_lane_u16(vreinterpretq_u16_u8(kept), 0)} << at;
  }

  static LineMasks lines(const std::uint8_t* bytes) {
    LineMasks masks{};
    uint8x16_t least = vdupq_n_u8(0xFF);
#pragma GCC unroll 4
    for (std::size_t at = 0; at < kMaskedBytes; at += 16) {
      const uint8x16_t v = vld1q_u8(bytes + at);
      masks.crs |= bits(vceqq_u8(v, vdupq_n_u8('\r')), at);
      masks.lfs |= bits(vceqq_u8(v, vdupq_n_u8('\n')), at);
      masks.semicolons |= bits(vceqq_u8(v, vdupq_n_u8(';')), at);
      least = vminq_u8(least, v);
    }
    masks.holdsNul = vminvq_u8(least) == 0;
    return masks;
  }
  static std::uint64_t blanks(const std::uint8_t* bytes) {
    std::uint64_t mask = 0;
#pragma GCC unroll 4
    for (std::size_t at = 0; at < kMaskedBytes; at += 16) {
      const uint8x16_t v = vld1q_u8(bytes + at);
      mask |= bits(vorrq_u8(vceqq_u8(v, vdupq_n_u8(' ')), vceqq_u8(v, vdupq_n_u8('\t'))), at);
    }
    return mask;
  }
  static std::uint64_t nuls(const std::uint8_t* bytes) {
    std::uint64_t mask = 0;
#pragma GCC unroll 4
    for (std::size_t at = 0; at < kMaskedBytes; at += 16)
      mask |= bits(vceqq_u8(vld1q_u8(bytes + at), vdupq_n_u8(0)), at);
    return mask;
  }
};
#endif

#if defined(__wasm_simd128__)
// In a WebAssembly module built with SIMD, which a browser without it does not
// load (the page then loads the module without): 16 bytes at a time.
struct Simd128Masks {
  static std::uint64_t bits(v128_t matches, std::size_t at) {
    return std::uint64_t{static_cast<std::uint16_t>(wasm_i8x16_bitmask(matches))} << at;
  }
  static v128_t lanes(const std::uint8_t* bytes, std::size_t at) {
    return wasm_v128_load(bytes + at);
  }

  static LineMasks lines(const std::uint8_t* bytes) {
    LineMasks masks{};
    v128_t least = wasm_u8x16_splat(0xFF);
#pragma GCC unroll 4
    for (std::size_t at = 0; at < kMaskedBytes; at += 16) {
      const v128_t v = lanes(bytes, at);
      masks.crs |= bits(wasm_i8x16_eq(v, wasm_i8x16_splat('\r')), at);
      masks.lfs |= bits(wasm_i8x16_eq(v, wasm_i8x16_splat('\n')), at);
      masks.semicolons |= bits(wasm_i8x16_eq(v, wasm_i8x16_splat(';')), at);
      least = wasm_u8x16_min(least, v);
    }
    masks.holdsNul = wasm_v128_any_true(wasm_i8x16_eq(least, wasm_i8x16_splat(0)));
    return masks;
  }
  static std::uint64_t blanks(const std::uint8_t* bytes) {
    std::uint64_t mask = 0;
#pragma GCC unroll 4
    for (std::size_t at = 0; at < kMaskedBytes; at += 16) {
      const v128_t v = lanes(bytes, at);
      mask |= bits(wasm_v128_or(wasm_i8x16_eq(v, wasm_i8x16_splat(' ')),
                                wasm_i8x16_eq(v, wasm_i8x16_splat('\t'))),
                   at);
    }
    return mask;
  }
  static std::uint64_t nuls(const std::uint8_t* bytes) {
    std::uint64_t mask = 0;
#pragma GCC unroll 4
    for (std::size_t at = 0; at < kMaskedBytes; at += 16)
      mask |= bits(wasm_i8x16_eq(lanes(bytes, at), wasm_i8x16_splat(0)), at);
    return mask;
  }
};
#endif

// Every mask of a window, from its three parts found by `Masks`.
template <class Masks>
inline WindowMasks allMasks(const std::uint8_t* bytes) {
  const LineMasks lines = Masks::lines(bytes);
  const std::uint64_t nuls = lines.holdsNul ? Masks::nuls(bytes) : 0;
  return {lines.crs | lines.lfs | nuls, lines.crs, lines.lfs, Masks::blanks(bytes),
          lines.semicolons};
}
