#include "app/shell_messages.h"

#include <cstring>

void reportFailure(std::ostream& err, std::string_view name, std::string_view reason) {
  err << "customizer: " << name << ": " << reason << '\n';
}

std::string failedFileCall(const RuntimeError& error) {
  return std::strerror(error.exitStatus);
}
