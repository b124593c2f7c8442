// The shell modes' failures on standard error, as shell tools write them.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

// "customizer: ", the message and a line end.
void reportFailure(std::ostream& err, std::string_view message);
// "customizer: NAME: reason" and a line end.
void reportFailure(std::ostream& err, std::string_view name, std::string_view reason);
