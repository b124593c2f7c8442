#include "app/shell_messages.h"

void reportFailure(std::ostream& err, std::string_view message) {
  err << "customizer: " << message << '\n';
}

void reportFailure(std::ostream& err, std::string_view name, std::string_view reason) {
  reportFailure(err, std::string(name) + ": " + std::string(reason));
}
