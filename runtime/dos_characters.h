// The characters that the old screen showed for control bytes: those of the DOS
// code page (437), which has a picture for each of them.
#pragma once

#include <cstdint>
#include <string_view>

// True for a control byte: below 0x20, or 0x7F.
bool isControlByte(std::uint8_t byte);

// The UTF-8 of the code page's character for the control byte `byte`.
std::string_view dosCharacterUtf8(std::uint8_t byte);
