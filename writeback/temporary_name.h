// The names of the new files that the write-back puts beside the edit file for a
// moment: ".customizer-", 16 hexadecimal digits of a hash of the edit file's
// name, "-" and 6 random letters or digits. A name is 35 bytes whatever the edit
// file's name, so it always fits NAME_MAX; it says whose it is, and which edit
// file's, so that a later run can remove what a killed one left.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// A temporary name for the edit file `editName`, made from `random`.
std::string temporaryName(std::string_view editName, std::uint64_t random);

// A name under which a file that another program put under a temporary name is
// kept: ".customizer-kept-", the same hash, "-" and 6 random letters or digits,
// which no run takes for a temporary name, so none removes it.
std::string keptName(std::string_view editName, std::uint64_t random);

// True when `name` is a temporary name of the edit file `editName`.
bool isTemporaryOf(std::string_view name, std::string_view editName);
