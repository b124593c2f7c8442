// The end of a run whose setting lines were all accepted: the key areas are
// finished and the image replaces the edit file's contents.
#pragma once

#include <cstddef>
#include <string>

#include "customizer/key_strings.h"
#include "customizer/loaded_edit_file.h"
#include "writeback/write_policy.h"

// Whether a key area that no line of the data file names a key of is rebuilt,
// empty, as in every run of the dialogue, or kept as the edit file holds it.
enum class UnnamedKeyAreas { rebuilt, kept };

// Zero-fills the key areas past their fill positions, so that the keys no line
// defined are empty and no string of the file before remains; with
// UnnamedKeyAreas::kept an area of which no line defined a key is left as the
// image holds it. Returns the bytes that the Sf-key area has free.
std::size_t finishKeyAreas(EditImage& image, const KeyAreas& keys,
                           UnnamedKeyAreas unnamed = UnnamedKeyAreas::rebuilt);

// Whether no line of the data file defined a key of `area`.
bool namesNoKey(const KeyArea& area);

// How many nonempty key strings the area at `place` of `image` holds.
std::size_t keyStringsHeld(const EditImage& image, const Field& place);

// Replaces the contents of the file that `edit` was loaded from with its image,
// under the write policy (writeback/write_policy.h), which may have a note.
SysResult<WriteBackNote> writeBack(SystemServices& system, const LoadedEditFile& edit);

// Keeps the bytes that `edit` was loaded with beside it, under its name and
// `suffix` (writeback/backup.h).
SysResult<> keepBackup(SystemServices& system, const LoadedEditFile& edit,
                       const std::string& suffix);
