/*
 * Prints one setting by reusing --show's loading and rendering. getSetting first rejects an
 * unknown keyword, then loads the image, and writeSetting sends the rendered result either to
 * `out` as a value or to `err` as reasons.
 */
#include "app/get_mode.h"

#include <fmt/format.h>

#include <string>
#include <vector>

#include "app/shell_messages.h"
#include "app/show_mode.h"
#include "app/terminal_safe_text.h"
#include "customizer/settings_show.h"
#include "os/platform.h"
#include "runtime/exit_status.h"

namespace {

constexpr std::string_view kNotAKeyword =
    "--get takes a keyword of the data file, and \"{}\" is none; --help lists them";

// The line that gives the value, or nothing when the value is said on `err`.
int writeSetting(const std::vector<ShownLine>& shown, std::string_view editName, std::ostream& out,
                 std::ostream& err) {
  std::string line;
  bool settable = true;
  for (const ShownLine& each : shown) {
    if (each.settable) {
      line = each.text;
      continue;
    }
    // One unsettable line withholds the value altogether, but the loop goes on so that every
    // reason is reported.
    settable = false;
    // Unsettable lines come as comments; the text must be at least as long as the comment start,
    // or substr throws.
    reportFailure(err, terminalSafe(editName), each.text.substr(kCommentStart.size()));
  }
  if (!settable) return exit_status::kNotSound;
  return writeResults(line + std::string(kTextLineEnd), exit_status::kSuccess,
                      exit_status::kTrouble, out, err);
}

}  // namespace

int getSetting(SystemServices& system, std::string_view keyword, std::string_view editName,
               std::ostream& out, std::ostream& err, const KeyText& text) {
  // Whether it is a keyword at all is the same for every image.
  if (!showSetting(EditImage{}, keyword)) {
    reportFailure(err, fmt::format(kNotAKeyword, terminalSafe(keyword)));
    return exit_status::kTrouble;
  }
  const std::optional<EditImage> image = loadShownImage(system, editName, err, DashName::fileName);
  if (!image) return exit_status::kTrouble;
  // Dereferenced unchecked, since the keyword already passed the test on an empty image.
  return writeSetting(*showSetting(*image, keyword, text), editName, out, err);
}
