// The data files of the benchmarks, made in pieces so that a file of gigabytes
// never has to be held whole.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

enum class Reference {
  smallRunProgram,  // the C program making the system calls of a small run
  lineCount,        // wc -l on the same file
};

struct DataFileCase {
  std::string name;
  std::uint64_t bytes;
  Reference reference;
  int pairs;  // interleaved runs of the program and the reference
  // The program's arguments: none for the dialogue, which is answered "ed" and
  // "set" (the data file is SET.DAT, the edit file ED.ARY).
  std::vector<std::string> arguments;
  // Hands the file's contents over, in order, to `put`.
  std::function<void(const std::function<void(std::string_view)>& put)> write;
};

// A whole small run, then reading comments with each line end, long lines and
// many short lines, by runs and by --check.
const std::vector<DataFileCase>& dataFileCases();
