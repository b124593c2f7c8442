// Finding a typed file name on a file system whose names are case-sensitive,
// where the program has upper-cased the name the user typed.
#pragma once

#include <string>

#include "os/posix/os_calls.h"

// The path to open for `name`: `name` itself when something of that name exists.
// Otherwise each component of the path is looked up in its directory without
// regard to ASCII case: an exact match first, else a single match ignoring case.
// Where some component has no match, or several inexact ones, `name` is returned
// unchanged, so that opening it fails as it would have.
std::string lookUpName(const OsCalls& calls, const std::string& name);
