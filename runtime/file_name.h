// The name to open for a typed file name, used for the edit file and the data
// file alike. Finding that name on a case-sensitive file system is the system
// services' part (see name_lookup.h).
#pragma once

#include <string>
#include <string_view>

inline constexpr std::string_view kEditExtension = ".ARY";
inline constexpr std::string_view kDataExtension = ".DAT";

struct NormalisedName {
  std::string name;
  bool typedEmpty;
};

// The name to open for a typed name: letters upper-cased, except one that follows
// a byte of 0x80 or more, and `defaultExtension` appended when the name holds no
// "." anywhere. The typed name ends at its first NUL.
NormalisedName normaliseName(std::string_view typed, std::string_view defaultExtension);
