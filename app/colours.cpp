/*
 * Wraps pieces of a line in terminal escape sequences, chosen by how a diff line starts or by the
 * kind named in a diagnostic. Each painted piece carries its own reset, so no colour runs on into
 * the text after it.
 */
#include "app/colours.h"

#include <fmt/format.h>

#include <array>
#include <utility>

namespace {

// Select Graphic Rendition sequences, and the one that ends them.
constexpr std::string_view kBold = "\x1b[1m";
constexpr std::string_view kCyan = "\x1b[36m";
constexpr std::string_view kRed = "\x1b[31m";
constexpr std::string_view kGreen = "\x1b[32m";
constexpr std::string_view kBoldRed = "\x1b[1;31m";
constexpr std::string_view kBoldMagenta = "\x1b[1;35m";
constexpr std::string_view kReset = "\x1b[m";

std::string painted(std::string_view colour, std::string_view text) {
  return fmt::format("{}{}{}", colour, text, kReset);
}

}  // namespace

std::string colouredDiffLine(std::string_view line) {
  // Tested before the single signs, which would otherwise paint file headers as removed or added
  // lines.
  if (line.starts_with("--- ") || line.starts_with("+++ ")) return painted(kBold, line);
  if (line.starts_with("@@")) return painted(kCyan, line);
  if (line.starts_with('-')) return painted(kRed, line);
  if (line.starts_with('+')) return painted(kGreen, line);
  return std::string(line);
}

std::string colouredDiagnostic(std::string_view line) {
  constexpr std::array<std::pair<std::string_view, std::string_view>, 2> kKinds = {{
      {": error:", kBoldRed},
      {": warning:", kBoldMagenta},
  }};
  for (const auto& [kind, colour] : kKinds) {
    // In "set:1: error: x" this is 5: "set:1" is the place, and the rest after the kind still
    // starts with its blank.
    const std::size_t at = line.find(kind);
    if (at == std::string_view::npos) continue;
    // The place and its colon, then the kind without its colon's blank.
    return fmt::format("{}: {}{}", painted(kBold, line.substr(0, at)),
                       painted(colour, kind.substr(2)), line.substr(at + kind.size()));
  }
  return std::string(line);
}
