#include "runtime/error_trap.h"

namespace {
constexpr std::string_view kErrorWord = " error ";
}  // namespace

void ErrorTrap::raise(char letter, int exitStatus) {
  console_.put(static_cast<std::uint8_t>(letter));
  console_.print(kErrorWord);
  throw RuntimeError{letter, exitStatus};
}
