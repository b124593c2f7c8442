/*
 * Writes fixed wording and a few values to the console writer that the caller passes in, and keeps
 * no state of its own. Reports are built from pieces on one line, which printLine ends; the report
 * of too little memory alone leaves its line open.
 */
#include "app/dialogue_reports.h"

#include <string_view>

namespace {
constexpr std::string_view kDataError = "Data error";
constexpr std::string_view kDataErrorEnd = "end";
constexpr std::string_view kErrorLine = "error: ";
constexpr std::string_view kOverflow = "Over ";
constexpr std::string_view kSfKeyReport = "Sf-key:";
constexpr std::string_view kBytesFree = "bytes free";
constexpr std::string_view kComplete = "Function complete!!";
constexpr std::string_view kTooLittleMemory = " error ";

void printLine(ConsoleWriter& console, std::string_view text) {
  console.print(text);
  console.newLine();
}
}  // namespace

void reportDataError(ConsoleWriter& console, std::uint16_t code) {
  console.printHexWord(code);
  console.tab();
  printLine(console, kDataError);
  printLine(console, kDataErrorEnd);
}

void reportRefusedLines(ConsoleWriter& console, const std::vector<SettingLine>& lines,
                        const std::vector<LineResult>& results) {
  // The two vectors run in parallel: results[i] judges lines[i], so results needs at least as many
  // entries as lines. Accepted lines print nothing.
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (results[i].outcome == LineOutcome::accepted) continue;
    if (results[i].outcome == LineOutcome::overflow) console.print(kOverflow);
    console.print(kErrorLine);
    printLine(console, lines[i].echoed());
  }
}

void reportSfKeyFree(ConsoleWriter& console, std::size_t freeBytes) {
  console.print(kSfKeyReport);
  // The count is narrowed to a signed 16-bit value: 32767 prints as it is, while 40000 becomes
  // -25536.
  console.printNumber(static_cast<std::int16_t>(freeBytes));
  printLine(console, kBytesFree);
}

void reportWriteError(ConsoleWriter& console) {
  printLine(console, kWriteError);
}

void reportComplete(ConsoleWriter& console) {
  printLine(console, kComplete);
}

void reportTooLittleMemory(ConsoleWriter& console) {
  console.print(kTooLittleMemory);
}
