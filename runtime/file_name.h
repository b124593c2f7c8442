// The name to open for a typed file name, used for the edit file and the data
// file alike. Finding that name on a case-sensitive file system is the system
// services' part (see os/posix/name_lookup.h).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "os/system.h"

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

// The names to try for a normalised name, in order, each one for when those
// before it are not found: the name itself; then, when its last component holds
// no "." (a "." elsewhere kept the extension off: "./ED", "OLD.V2/ED"), the name
// with `defaultExtension`; or, when its last component ends in a "." (the way to
// say "no extension": "ED."), the name without that dot.
std::vector<std::string> namesToTry(const std::string& name, std::string_view defaultExtension);

// Opens the first of `names` that is found: `open` is called on each in turn for
// as long as it fails with an error of notFound. Returns the result of the last
// call, which has an `error` member.
template <class Open>
auto openFirstFound(const std::vector<std::string>& names, Open open) {
  std::size_t tried = 0;
  auto result = open(names[tried]);
  while (result.error.notFound() && tried + 1 < names.size())
    result = open(names[++tried]);
  return result;
}

// Opens for `access` the first of the names to try for the normalised name
// `name` that is found.
SysResult<OwnedFile> openByName(SystemServices& system, const std::string& name,
                                std::string_view defaultExtension, Access access);
