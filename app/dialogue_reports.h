// The reports of the dialogue and of the road of a run, in the original's words
// and bytes, through the console writer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "customizer/setting_values.h"
#include "customizer/settings.h"
#include "runtime/console_writer.h"

// What the program says when what it wrote did not get through: the dialogue
// after a failed write-back, the shell forms when their results cannot be written.
inline constexpr std::string_view kWriteError = "write error";

// The code as four hex digits, a tab and "Data error", then "end".
void reportDataError(ConsoleWriter& console, std::uint16_t code);

// Each line that `results` refuses, in order, after "error: " ("Over error: "
// for a key string that did not fit).
void reportRefusedLines(ConsoleWriter& console, const std::vector<SettingLine>& lines,
                        const std::vector<LineResult>& results);

// "Sf-key:", the bytes free and "bytes free".
void reportSfKeyFree(ConsoleWriter& console, std::size_t freeBytes);

void reportWriteError(ConsoleWriter& console);
void reportComplete(ConsoleWriter& console);

// The report of too little memory: " error " without a letter.
void reportTooLittleMemory(ConsoleWriter& console);
