// Text from a file as the shell forms echo it to a terminal: no byte of it can
// move the cursor, change the terminal's state or retitle its window.
#pragma once

#include <string>
#include <string_view>

// `text` with each control byte (0x00 to 0x1F, 0x7F) in caret notation ("^[" for
// ESC, "^?" for DEL), each C1 control character (U+0080 to U+009F) and each byte
// that is not part of well-formed UTF-8 as "\xHH", and the rest as it stands.
std::string terminalSafe(std::string_view text);

// Text from a file as a warning or an error echoes it: terminal-safe, and where
// it has more than 80 characters (a UTF-8 sequence being one), its first 70 and
// then "... (N more)", so that a message stays one that a person reads.
std::string echoed(std::string_view text);
