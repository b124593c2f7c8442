/*
 * Prints the code in hexadecimal with two fixed lines of text, then throws the same code as a
 * DataError, so a call never returns normally.
 */
#include "customizer/data_error.h"

#include <string_view>

namespace {
constexpr std::string_view kDataError = "Data error";
constexpr std::string_view kDataErrorEnd = "end";
}  // namespace

void dataError(ConsoleWriter& console, std::uint16_t code) {
  console.printHexWord(code);
  console.tab();
  console.print(kDataError);
  console.newLine();
  console.print(kDataErrorEnd);
  console.newLine();
  throw DataError{code};
}
