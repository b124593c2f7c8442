// What the shell forms say about a data file, in the form compilers use:
// "NAME:LINE: error: REASON: LINE" for each setting line that a run refuses,
// "NAME:LINE: warning: ..." for each it accepts but that rarely means what it
// says, "NAME: warning: ..." for the signs that the file is not plain text, and
// "NAME: error: ..." for a Data error. NAME is the file's name as given, made
// terminal-safe by the caller. Echoed text is made terminal-safe and cut as
// echoed() says. --check writes them to standard output, apply and
// --diff to standard error.
#pragma once

#include <cstdint>
#include <ostream>
#include <string_view>
#include <vector>

#include "customizer/settings.h"
#include "datafile/line_reader.h"

// The signs in what `reader` read that the file is not plain text.
void reportEncoding(std::ostream& out, std::string_view name, const LineReader& reader);

// The signs of reportEncoding, and the Data error of reading the data file with
// its code; an empty file says so.
void reportDataFileError(std::ostream& out, std::string_view name, const LineReader& reader,
                         std::uint16_t code);

// The Data error of setting lines given on the command line as `name`.
void reportGivenLinesError(std::ostream& out, std::string_view name, std::uint16_t code);

// A line for each of `lines` that `results` refuses or warns about.
void reportLineNotes(std::ostream& out, std::string_view name,
                     const std::vector<SettingLine>& lines, const std::vector<LineResult>& results);

// "NAME: warning: " and `text`.
void reportFileWarning(std::ostream& out, std::string_view name, std::string_view text);
