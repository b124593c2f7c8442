#include "app/show_mode.h"

#include <string>

#include "app/shell_messages.h"
#include "customizer/data_error.h"
#include "customizer/edit_image.h"
#include "customizer/loaded_edit_file.h"
#include "customizer/setting_values.h"
#include "customizer/settings_show.h"
#include "os/platform.h"
#include "runtime/error_trap.h"
#include "runtime/exit_status.h"
#include "runtime/file_name.h"

namespace {

constexpr std::string_view kWrongVersion =
    "not an edit file: its version word is not 0502 (Data error 2B01)";
constexpr std::string_view kNotAnEditFile = "not an edit file: it holds ";
constexpr std::string_view kBytesOrMore = " bytes or more";
constexpr std::string_view kBytes = " bytes";
constexpr std::string_view kAnEditFile = ", an edit file ";
constexpr std::string_view kDataError = " (Data error ";
constexpr std::string_view kShownBy = ", shown by customizer ";

// Why a file of this Data error's code is no edit file.
std::string notAnEditFile(std::uint16_t code) {
  if (code == kWrongVersionCode) return std::string(kWrongVersion);
  return joined({kNotAnEditFile, std::to_string(code),
                 code == kImageBufferSize ? kBytesOrMore : kBytes, kAnEditFile,
                 std::to_string(kEditFileLength), kDataError, hexNumber(code, 4).substr(1), ")"});
}

// The name as a comment can hold it: a control character could end the line.
std::string printable(std::string name) {
  for (char& c : name) {
    if (static_cast<unsigned char>(c) < 0x20) c = '?';
  }
  return name;
}

}  // namespace

int showEditFile(SystemServices& system, std::string_view editName, std::ostream& out,
                 std::ostream& err) {
  const std::string name = normaliseName(editName, kEditExtension).name;
  try {
    const EditImage image = loadEditFile(system, editName).image;
    out << "; " << printable(name) << kShownBy << CUSTOMIZER_VERSION << kTextLineEnd;
    bool allSettable = true;
    for (const ShownLine& line : showSettings(image)) {
      out << line.text << kTextLineEnd;
      allSettable = allSettable && line.settable;
    }
    return allSettable ? exit_status::kSuccess : exit_status::kNotSound;
  } catch (const RuntimeError& error) {
    reportFailure(err, name, error.cause.text());
  } catch (const DataError& error) {
    reportFailure(err, name, notAnEditFile(error.code));
  }
  return exit_status::kTrouble;
}
