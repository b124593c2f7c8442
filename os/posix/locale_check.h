// Whether the locale that the environment names has UTF-8 as its character set.
//
// It is read from the locale's name itself ("de_DE.UTF-8", "C.utf8"): the program
// is linked statically and cannot load a locale's data, and a name says it as well
// on a machine where that locale is not installed.
#pragma once

#include <string_view>

// True when the codeset of a locale name (the part after its ".", up to an "@"),
// ignoring case and hyphens, is "utf8".
bool localeNameUsesUtf8(std::string_view locale);

// The same for the locale that the environment names: LC_ALL, else LC_CTYPE, else
// LANG, the first that is set and not empty.
bool localeUsesUtf8();
