// Finding a typed file name on a file system whose names are case-sensitive,
// where the program has upper-cased the name the user typed.
#pragma once

#include <string>

#include "os/posix/os_calls.h"
#include "os/system.h"

// The path to open for `name`. Each component of the path is looked up in its
// directory without regard to ASCII case, and the single entry that matches is
// used, whether or not it matches exactly. Where two or more entries match (case
// twins, such as `mine.dat` beside `MINE.DAT`), the name is refused: the user
// cannot tell which file a run would take, and another user may have put the
// second one there. The error names them all. A directory that cannot be listed
// leaves a component as it is; where some component has no match at all, `name`
// is returned unchanged, so that opening it fails as it would have.
SysResult<std::string> lookUpName(const OsCalls& calls, const std::string& name);
