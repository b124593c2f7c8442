// Texts between the program's bytes and Windows' wide characters.
#pragma once

#include <string>
#include <string_view>

// The code page of the bytes the program reads and shows: the console's input
// code page, or the system's ANSI code page where the process has no console.
unsigned programCodePage();

// `text` in the code page `codePage`, as wide characters; bytes that are no
// character of it come out as the code page's default.
std::wstring widen(std::string_view text, unsigned codePage);
// Wide characters as bytes in `codePage`.
std::string narrow(std::wstring_view text, unsigned codePage);
