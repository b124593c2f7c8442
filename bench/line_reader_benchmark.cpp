// The cost of reading and collecting a data file: it must grow linearly with the
// file, and the memory it takes must not grow with the number of comment lines.
// Then whole runs in memory on the data files of the process benchmark, each
// beside a count of the file's LF bytes in memory by memchr.
#include <benchmark/benchmark.h>

#include <cstring>
#include <sstream>

#include "app/command_line.h"
#include "bench/counted_heap.h"
#include "bench/data_files.h"
#include "customizer/settings.h"
#include "datafile/line_reader.h"
#include "tests/edit_file_fixture.h"
#include "tests/memory_system.h"

namespace {

// Collects the setting lines of `file` and records the heap the collection took
// beyond the file itself.
void collect(benchmark::State& state, const std::string& file) {
  MemorySystem system;
  system.files["SET.DAT"] = Bytes(file.begin(), file.end());
  std::size_t extraHeap = 0;
  for (auto _ : state) {
    const std::size_t before = heapInUse();
    resetHeapPeak();
    LineReader reader(system, system.openToRead("SET.DAT"));
    benchmark::DoNotOptimize(collectSettingLines(reader));
    extraHeap = heapPeak() - before;
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
  state.counters["peak_heap_bytes"] = static_cast<double>(extraHeap);
  state.SetComplexityN(state.range(0));
}

void commentLines(benchmark::State& state) {
  std::string file;
  for (std::int64_t i = 0; i < state.range(0); ++i)
    file += "; a comment line\n";
  collect(state, file + "tab = 8\n");
}

void oneLongSettingLine(benchmark::State& state) {
  collect(state, "tab = 8 " + std::string(static_cast<std::size_t>(state.range(0)), 'x') + "\n");
}

Bytes made(const DataFileCase& c) {
  Bytes file;
  file.reserve(c.bytes);
  c.write([&](std::string_view piece) { file.insert(file.end(), piece.begin(), piece.end()); });
  return file;
}

// A whole run, with the heap it took beyond the files.
void wholeRun(benchmark::State& state, const DataFileCase& c) {
  MemorySystem system;
  system.files["SET.DAT"] = made(c);
  system.files["ED.ARY"] = makeEditFile();
  std::size_t extraHeap = 0;
  int status = -1;
  for (auto _ : state) {
    system.typedLines = {"ed", "set"};
    system.console.clear();
    system.writerOutput.clear();
    const std::size_t before = heapInUse();
    resetHeapPeak();
    std::ostringstream out, err;
    status = runCommandLine(parseCommandLine(c.arguments), system, out, err);
    extraHeap = heapPeak() - before;
  }
  state.SetBytesProcessed(
      static_cast<std::int64_t>(state.iterations() * system.files["SET.DAT"].size()));
  state.counters["peak_heap_bytes"] = static_cast<double>(extraHeap);
  state.counters["status"] = status;
}

// The LF bytes of the file, counted by memchr: reading lines at its plainest.
void lineCount(benchmark::State& state, const DataFileCase& c) {
  const Bytes file = made(c);
  for (auto _ : state) {
    std::size_t lines = 0;
    for (const std::uint8_t *at = file.data(), *end = at + file.size();
         (at = static_cast<const std::uint8_t*>(std::memchr(at, '\n', end - at))); ++at) {
      ++lines;
    }
    benchmark::DoNotOptimize(lines);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}

}  // namespace

BENCHMARK(commentLines)
    ->Arg(250'000)
    ->Arg(500'000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(oneLongSettingLine)
    ->Arg(2'500'000)
    ->Arg(5'000'000)
    ->Arg(10'000'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

int main(int argc, char** argv) {
  constexpr std::uint64_t kBig = 100'000'000;
  for (const DataFileCase& c : dataFileCases()) {
    using Measure = void (*)(benchmark::State&, const DataFileCase&);
    for (const auto& [kind, measure] :
         {std::pair<const char*, Measure>{"wholeRunInMemory", wholeRun},
          std::pair<const char*, Measure>{"lineCountInMemory", lineCount}}) {
      benchmark::internal::Benchmark* b = benchmark::RegisterBenchmark(
          (std::string(kind) + "/" + c.name).c_str(),
          [&c, measure = measure](benchmark::State& state) { measure(state, c); });
      b->Unit(benchmark::kMillisecond);
      if (c.bytes > kBig) b->Iterations(3);
    }
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
