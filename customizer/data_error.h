// Data error: the edit file or the data file refused as a whole. Thrown by the
// step that finds it; the run ends with exit_status::kDataError and nothing is
// written.
#pragma once

#include <cstdint>

struct DataError {
  // What was found: the edit file's length, or a code of its own.
  std::uint16_t code;
};
