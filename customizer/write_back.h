// The end of a run whose setting lines were all accepted: the key areas are
// finished and the image replaces the edit file's contents.
#pragma once

#include "customizer/edit_image.h"
#include "customizer/key_strings.h"
#include "runtime/run_context.h"

// Zero-fills both key areas past their fill positions, reports the Sf-key area's
// free bytes, and replaces the contents of the file the image was loaded from.
// Reports "Function complete!!" and returns exit_status::kSuccess, or reports
// "write error" and returns the failure's exit status.
int finishAndWriteBack(EditImage& image, const KeyAreas& keys, const RunContext& run);
