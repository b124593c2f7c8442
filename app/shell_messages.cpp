/*
 * Builds the failure texts of the shell forms and writes them, or a run's results, to streams the
 * caller passes in. The phrase builders only return strings; reportFailure adds the program prefix
 * and prints. writeResults relies on writeAll, which reports its own failure.
 */
#include "app/shell_messages.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstring>

#include "app/dialogue_reports.h"
#include "app/terminal_safe_text.h"
#include "customizer/data_error.h"
#include "customizer/edit_image.h"
#include "customizer/setting_values.h"

namespace {
constexpr std::string_view kWrongVersion =
    "not an edit file: its version word is not 0502 (Data error 2B01)";
constexpr std::string_view kTooLong =
    "not an edit file: it holds {} bytes or more, an edit file {} (Data error {})";
constexpr std::string_view kWrongLength =
    "not an edit file: it holds {} bytes, an edit file {} (Data error {})";
constexpr std::string_view kKeyRange = "{0}{1} to {0}{2}";
// A name given exactly as it is on disk is that file, whatever its twins.
constexpr std::string_view kChooseATwin = "{}; give the name exactly as it is on disk";
constexpr std::string_view kEmptyName = "the {} file's name is empty";
}  // namespace

void reportFailure(std::ostream& err, std::string_view message) {
  err << fmt::format("customizer: {}\n", message);
}

void reportFailure(std::ostream& err, std::string_view name, std::string_view reason) {
  reportFailure(err, fmt::format("{}: {}", name, reason));
}

std::string whyNotOpened(const SystemError& cause) {
  const std::string text = terminalSafe(cause.text());
  return cause.caseTwins() ? fmt::format(kChooseATwin, text) : text;
}

std::string emptyName(std::string_view file) {
  return fmt::format(kEmptyName, file);
}

std::string keyRange(std::string_view prefix, int first, int last) {
  return fmt::format(kKeyRange, prefix, first, last);
}

std::string inWords(const std::vector<std::string>& items) {
  std::string listed;
  for (std::size_t i = 0; i < items.size(); ++i) {
    // With three items, i = 1 adds ", " and i = 2, the last, adds " and ". One item gets no
    // separator, and an empty list gives an empty string.
    if (i > 0) listed += i + 1 == items.size() ? " and " : ", ";
    listed += items[i];
  }
  return listed;
}

std::string notAnEditFile(std::uint16_t code) {
  if (code == kWrongVersionCode) return std::string(kWrongVersion);
  // Here `code` is itself the byte count, shown in decimal and again in hexadecimal without
  // hexNumber's first character. Both templates must take the same three arguments in this order,
  // as fmt::runtime gives up the compile-time check.
  return fmt::format(fmt::runtime(code == kImageBufferSize ? kTooLong : kWrongLength), code,
                     kEditFileLength, hexNumber(code, 4).substr(1));
}

bool writeAll(const std::string& results, std::ostream& out, std::ostream& err) {
  // Cleared so that a leftover value is not reported as the reason. The flush below brings a
  // failure of buffered output to light before the stream is tested.
  errno = 0;
  out << results << std::flush;
  if (out) return true;
  if (errno == 0) {
    reportFailure(err, kWriteError);
  } else {
    reportFailure(err, kWriteError, std::strerror(errno));
  }
  return false;
}

int writeResults(const std::string& results, int status, int failed, std::ostream& out,
                 std::ostream& err) {
  return writeAll(results, out, err) ? status : failed;
}
