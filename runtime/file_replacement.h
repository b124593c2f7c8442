// Replacing a file's whole contents so that it is never left torn.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "runtime/os_calls.h"

// Replaces the contents of the file at `path`, already open for writing as `fd`,
// with `bytes`. The new contents go to a new file of an unpredictable name in the
// same directory, created exclusively, written in full, flushed to the disk and
// given the old file's permission bits (and owner where allowed); it is then
// renamed over the old file, and the directory is flushed as far as it can be (a
// run whose rename succeeded has succeeded). A symbolic link at
// `path` stays: the file it points to is replaced. Only where no file can be
// created in that directory is `fd` written in place. On any failure the new file
// is removed and the old one is left as it was. Returns 0 or the error number.
int replaceFileContents(const OsCalls& calls, int fd, const std::string& path,
                        std::span<const std::uint8_t> bytes);
