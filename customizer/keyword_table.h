// The keyword table: every keyword of the data file, in one row each (see
// keyword_row.h). Reading lines, --show, --check's notes, the help's list of
// keywords and the tests' map of the places all go by it; no other source file
// spells a keyword.
#pragma once

#include <span>

#include "customizer/keyword_row.h"

// The rows in the order --show writes them and the help lists them.
std::span<const KeywordRow> keywordTable();
