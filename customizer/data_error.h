// Data error: the edit file or the data file refused as a whole.
#pragma once

#include <cstdint>

#include "runtime/console_writer.h"

// Thrown by dataError, after its report; the run ends with exit_status::kDataError
// and nothing is written.
struct DataError {
  std::uint16_t code;
};

// Reports `code` as four hex digits, a tab and "Data error", then "end", and
// throws the DataError.
[[noreturn]] void dataError(ConsoleWriter& console, std::uint16_t code);
