/*
 * Prints an edit file's settings as text lines under a header that names the file and the program
 * version. showEditFile gets the image from loadShownImage, which reports its own failures and
 * returns nothing, so the caller only chooses the exit status.
 */
#include "app/show_mode.h"

#include <fmt/format.h>

#include <string>

#include "app/shell_messages.h"
#include "app/terminal_safe_text.h"
#include "customizer/data_error.h"
#include "customizer/edit_image.h"
#include "customizer/loaded_edit_file.h"
#include "customizer/settings_show.h"
#include "os/platform.h"
#include "runtime/error_trap.h"
#include "runtime/exit_status.h"
#include "runtime/file_name.h"

namespace {

constexpr std::string_view kShownBy = "; {}, shown by customizer {}";

}  // namespace

std::string shownHeader(std::string_view editName) {
  return fmt::format(kShownBy, terminalSafe(editName), CUSTOMIZER_VERSION);
}

std::optional<EditImage> loadShownImage(SystemServices& system, std::string_view editName,
                                        std::ostream& err, DashName dash) {
  try {
    // The special name means standard input only if the caller asked for that; otherwise it goes
    // to loadEditFile like any other name.
    if (dash == DashName::standardInput && editName == kStandardInputName)
      return readEditImageFromStandardInput(system);
    return loadEditFile(system, editName, NameForm::given).image;
  } catch (const RuntimeError& error) {
    reportFailure(err, terminalSafe(editName), whyNotOpened(error.cause));
  } catch (const DataError& error) {
    reportFailure(err, terminalSafe(editName), notAnEditFile(error.code));
  }
  return std::nullopt;
}

int showEditFile(SystemServices& system, std::string_view editName, std::ostream& out,
                 std::ostream& err, const KeyText& text) {
  const std::optional<EditImage> image =
      loadShownImage(system, editName, err, DashName::standardInput);
  // Tested before the header is written, so a failed load leaves `out` without output.
  if (!image) return exit_status::kTrouble;
  out << shownHeader(editName) << kTextLineEnd;
  bool allSettable = true;
  for (const ShownLine& line : showSettings(*image, text)) {
    out << line.text << kTextLineEnd;
    // One line that is not settable makes the flag false for good, but the loop goes on: every
    // line is still printed and only the exit status tells the difference.
    allSettable = allSettable && line.settable;
  }
  return allSettable ? exit_status::kSuccess : exit_status::kNotSound;
}
