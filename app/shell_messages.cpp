#include "app/shell_messages.h"

#include <cerrno>
#include <cstring>

#include "app/dialogue_reports.h"
#include "customizer/data_error.h"
#include "customizer/edit_image.h"
#include "customizer/setting_values.h"

namespace {
constexpr std::string_view kWrongVersion =
    "not an edit file: its version word is not 0502 (Data error 2B01)";
constexpr std::string_view kNotAnEditFile = "not an edit file: it holds ";
constexpr std::string_view kBytesOrMore = " bytes or more";
constexpr std::string_view kBytes = " bytes";
constexpr std::string_view kAnEditFile = ", an edit file ";
constexpr std::string_view kDataError = " (Data error ";
}  // namespace

void reportFailure(std::ostream& err, std::string_view message) {
  err << "customizer: " << message << '\n';
}

void reportFailure(std::ostream& err, std::string_view name, std::string_view reason) {
  reportFailure(err, std::string(name) + ": " + std::string(reason));
}

std::string notAnEditFile(std::uint16_t code) {
  if (code == kWrongVersionCode) return std::string(kWrongVersion);
  return joined({kNotAnEditFile, std::to_string(code),
                 code == kImageBufferSize ? kBytesOrMore : kBytes, kAnEditFile,
                 std::to_string(kEditFileLength), kDataError, hexNumber(code, 4).substr(1), ")"});
}

int writeResults(const std::string& results, int status, int failed, std::ostream& out,
                 std::ostream& err) {
  errno = 0;
  out << results << std::flush;
  if (out) return status;
  if (errno == 0) {
    reportFailure(err, kWriteError);
  } else {
    reportFailure(err, kWriteError, std::strerror(errno));
  }
  return failed;
}
