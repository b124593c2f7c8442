/*
 * Formats what is wrong with a data file as one-line messages on the stream the caller picks.
 * File-level reports draw on what a LineReader has gathered, so they make sense only after it has
 * read; reportLineNotes instead pairs the setting lines with their results.
 */
#include "app/line_diagnostics.h"

#include <fmt/format.h>

#include "app/terminal_safe_text.h"

namespace {

constexpr std::string_view kUtf16LittleEndianMark = "\xFF\xFE";
constexpr std::string_view kUtf16BigEndianMark = "\xFE\xFF";

// NAME:LINE: error: REASON: LINE, and the same for a warning.
constexpr std::string_view kLineError = "{}:{}: error: {}: {}\n";
constexpr std::string_view kLineWarning = "{}:{}: warning: {}: {}\n";
constexpr std::string_view kFileError = "{}: error: {}\n";
constexpr std::string_view kUtf8Start = "the file starts with a UTF-8 byte-order mark";
constexpr std::string_view kUtf16Start =
    "the file starts with a UTF-16 byte-order mark; save it as plain text";
constexpr std::string_view kNulByte =
    "the file holds a NUL byte, at which a run stops reading (UTF-16?)";
constexpr std::string_view kTooManyLines = "more than 100 setting lines (Data error 0065)";
constexpr std::string_view kNoSettingLine =
    "no setting line, only blank lines and comments (Data error FFFF)";
constexpr std::string_view kEmptyFile = "the file is empty (Data error FFFF)";

}  // namespace

void reportFileWarning(std::ostream& out, std::string_view name, std::string_view text) {
  out << fmt::format("{}: warning: {}\n", name, text);
}

void reportEncoding(std::ostream& out, std::string_view name, const LineReader& reader) {
  const std::string_view start = reader.fileStart();
  if (start.starts_with(kUtf8ByteOrderMark)) {
    reportFileWarning(out, name, kUtf8Start);
  } else if (start.starts_with(kUtf16LittleEndianMark) || start.starts_with(kUtf16BigEndianMark)) {
    reportFileWarning(out, name, kUtf16Start);
  }
  // Independent of the marks above: a UTF-16 file can earn both warnings, one for its mark and one
  // for the NUL bytes.
  if (reader.readNul()) reportFileWarning(out, name, kNulByte);
}

void reportDataFileError(std::ostream& out, std::string_view name, const LineReader& reader,
                         std::uint16_t code) {
  reportEncoding(out, name, reader);
  // The code decides first. Any code other than the one for too many lines means that no setting
  // was found, and an empty file start then tells a file without bytes from one with only blanks
  // and comments.
  const std::string_view meaning = code == kTooManyLinesCode    ? kTooManyLines
                                   : reader.fileStart().empty() ? kEmptyFile
                                                                : kNoSettingLine;
  out << fmt::format(kFileError, name, meaning);
}

// No reader here, so there are no encoding signs and no empty-file case.
void reportGivenLinesError(std::ostream& out, std::string_view name, std::uint16_t code) {
  out << fmt::format(kFileError, name, code == kTooManyLinesCode ? kTooManyLines : kNoSettingLine);
}

void reportLineNotes(std::ostream& out, std::string_view name,
                     const std::vector<SettingLine>& lines,
                     const std::vector<LineResult>& results) {
  // The two vectors run in parallel: results[i] belongs to lines[i], so `results` must be at least
  // as long.
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const bool isAccepted = results[i].outcome == LineOutcome::accepted;
    if (isAccepted && results[i].note.empty()) continue;
    // fmt::runtime is needed because the format is chosen while running, which gives up the
    // compile-time check; both formats must go on taking these four arguments in this order.
    out << fmt::format(fmt::runtime(isAccepted ? kLineWarning : kLineError), name,
                       lines[i].lineNumber, terminalSafe(results[i].note),
                       echoed(lines[i].echoed()));
  }
}
