// The colours of the shell forms' output at a terminal, as diff and gcc have
// them: in a unified diff the file headers bold, the hunk headers cyan, removed
// lines red and added lines green; in a diagnostic ("NAME:LINE: error: ...") the
// place bold, "error:" bold red and "warning:" bold magenta.
#pragma once

#include <string>
#include <string_view>

// `line` (without its line end) of a unified diff, coloured.
std::string colouredDiffLine(std::string_view line);

// `line` (without its line end) of the diagnostics, coloured; a line that is no
// diagnostic as it stands.
std::string colouredDiagnostic(std::string_view line);
