/*
 * Builds the stop search and the line-end search once for each vector instruction set the target
 * architecture may offer, and lists those the running processor can execute. The preprocessor
 * settles the architecture; on x86-64 the processor's features then decide which entries join the
 * list. The wrappers only name a mask type for shared templates, so a change to the scanning there
 * reaches all the vector scans at once.
 */
#include "datafile/line_scan.h"

#include <vector>

#include "datafile/plain_scan.h"
#include "datafile/window_scan.h"

namespace {

// Each scan's functions are flattened, so that the masks are found inline, in
// code built for the machine the scan is for.
#if defined(__x86_64__)
[[gnu::flatten]] ScanStop sse2Scan(const std::uint8_t* block, std::size_t from, std::size_t length,
                                   ScanPlace& place) {
  return scanWith<Sse2Masks>(block, from, length, place);
}
// Nearly every x86-64 counts bits in one instruction, which the scan does for
// every window: without it, a call counts them.
[[gnu::flatten, gnu::target("popcnt")]] ScanStop sse2PopcntScan(const std::uint8_t* block,
                                                                std::size_t from,
                                                                std::size_t length,
                                                                ScanPlace& place) {
  return scanWith<Sse2Masks>(block, from, length, place);
}
// Has no popcnt build: the Sse2 entry uses this one whichever of the two scans it gets.
[[gnu::flatten]] std::size_t sse2LineEnd(const std::uint8_t* block, std::size_t from,
                                         std::size_t length) {
  return lineEndWith<Sse2Masks>(block, from, length);
}

// The init call comes first so that the answer also holds when asked during static initialization.
bool hasPopcnt() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("popcnt");
}

// AVX2 and AVX-512 machines all count bits and trailing zeros in one
// instruction, too.
#define CUSTOMIZER_AVX2_TARGET "avx2,bmi,popcnt"
// May run only where hasAvx2() holds: a processor lacking one of the target's features could meet
// an illegal instruction.
[[gnu::flatten, gnu::target(CUSTOMIZER_AVX2_TARGET)]] ScanStop avx2Scan(const std::uint8_t* block,
                                                                        std::size_t from,
                                                                        std::size_t length,
                                                                        ScanPlace& place) {
  return scanWith<Avx2Masks>(block, from, length, place);
}
[[gnu::flatten, gnu::target(CUSTOMIZER_AVX2_TARGET)]] std::size_t avx2LineEnd(
    const std::uint8_t* block, std::size_t from, std::size_t length) {
  return lineEndWith<Avx2Masks>(block, from, length);
}

#define CUSTOMIZER_AVX512_TARGET "avx512bw,bmi,popcnt"
[[gnu::flatten, gnu::target(CUSTOMIZER_AVX512_TARGET)]] ScanStop avx512Scan(
    const std::uint8_t* block, std::size_t from, std::size_t length, ScanPlace& place) {
  return scanWith<Avx512Masks>(block, from, length, place);
}
[[gnu::flatten, gnu::target(CUSTOMIZER_AVX512_TARGET)]] std::size_t avx512LineEnd(
    const std::uint8_t* block, std::size_t from, std::size_t length) {
  return lineEndWith<Avx512Masks>(block, from, length);
}

// Tests each feature named in CUSTOMIZER_AVX512_TARGET. A feature added there must be tested here
// too, or the scan would be listed on machines that cannot run it.
bool hasAvx512() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("bmi") &&
         __builtin_cpu_supports("popcnt");
}

bool hasAvx2() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
         __builtin_cpu_supports("popcnt");
}
#endif

#if defined(__aarch64__)
// NEON is part of the AArch64 baseline, so this scan is listed without a test at run time.
[[gnu::flatten]] ScanStop neonScan(const std::uint8_t* block, std::size_t from, std::size_t length,
                                   ScanPlace& place) {
  return scanWith<NeonMasks>(block, from, length, place);
}
[[gnu::flatten]] std::size_t neonLineEnd(const std::uint8_t* block, std::size_t from,
                                         std::size_t length) {
  return lineEndWith<NeonMasks>(block, from, length);
}
#endif

#if defined(__wasm_simd128__)
// Chosen at compile time alone: an engine validates a whole module before running it, so one
// without SIMD would refuse the module before any test could run.
[[gnu::flatten]] ScanStop simd128Scan(const std::uint8_t* block, std::size_t from,
                                      std::size_t length, ScanPlace& place) {
  return scanWith<Simd128Masks>(block, from, length, place);
}
[[gnu::flatten]] std::size_t simd128LineEnd(const std::uint8_t* block, std::size_t from,
                                            std::size_t length) {
  return lineEndWith<Simd128Masks>(block, from, length);
}
#endif

// Keeps the order the header promises, plain first and wider vectors later: an x86-64 with AVX2
// but not AVX-512 gives Plain, Sse2, Avx2. The plain entry's masks are null, so callers must check
// before calling them.
std::vector<LineScan> scansOfThisMachine() {
  std::vector<LineScan> scans = {{"Plain", nullptr, plainScan, plainLineEnd}};
#if defined(__x86_64__)
  scans.push_back(
      {"Sse2", allMasks<Sse2Masks>, hasPopcnt() ? sse2PopcntScan : sse2Scan, sse2LineEnd});
  if (hasAvx2()) scans.push_back({"Avx2", allMasks<Avx2Masks>, avx2Scan, avx2LineEnd});
  if (hasAvx512()) scans.push_back({"Avx512", allMasks<Avx512Masks>, avx512Scan, avx512LineEnd});
#elif defined(__aarch64__)
  scans.push_back({"Neon", allMasks<NeonMasks>, neonScan, neonLineEnd});
#elif defined(__wasm_simd128__)
  scans.push_back({"Simd128", allMasks<Simd128Masks>, simd128Scan, simd128LineEnd});
#endif
  return scans;
}

}  // namespace

// The static is initialized once, even with several threads asking, and never changed after, so
// the span stays valid until the program's static objects are destroyed.
std::span<const LineScan> lineScansOfThisMachine() {
  static const std::vector<LineScan> scans = scansOfThisMachine();
  return scans;
}
