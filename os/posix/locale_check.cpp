/*
 * Works on strings alone: the first variable that has a value settles the answer, even when its
 * codeset is not UTF-8.
 */
#include "os/posix/locale_check.h"

#include <cstdlib>
#include <string>

#include "os/text/ascii_case.h"

bool localeNameUsesUtf8(std::string_view locale) {
  const std::size_t dot = locale.find('.');
  if (dot == std::string_view::npos) return false;
  // In "sr_RS.UTF-8@latin" the dot is at 5 and the "@" at 11, which leaves 5 characters, "UTF-8".
  // Without an "@" the count is huge and substr stops at the end.
  const std::string_view codeset = locale.substr(dot + 1, locale.find('@', dot) - dot - 1);
  std::string plain;
  for (const char c : codeset) {
    if (c != '-') plain += text::asciiLower(c);
  }
  return plain == "utf8";
}

bool localeUsesUtf8() {
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') return localeNameUsesUtf8(value);
  }
  return false;
}
