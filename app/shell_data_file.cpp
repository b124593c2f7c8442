/*
 * Collects a data file's setting lines and turns the two kinds of error that stop it into an
 * outcome, each reported before the return.
 */
#include "app/shell_data_file.h"

#include "app/given_files.h"
#include "app/line_diagnostics.h"
#include "app/shell_messages.h"
#include "customizer/data_error.h"
#include "datafile/line_reader.h"
#include "runtime/error_trap.h"

ShellDataFile readShellDataFile(SystemServices& system, std::string_view dataName,
                                std::ostream& diagnostics, std::ostream& failures) {
  ShellDataFile file;
  try {
    LineReader reader(system, openGivenDataFile(system, dataName));
    // Nested so that `reader` is still alive for the report; a RuntimeError from a read passes on
    // to the outer handler.
    try {
      file.lines = collectSettingLines(reader);
    } catch (const DataError& error) {
      reportDataFileError(diagnostics, dataName, reader, error.code);
      // `status` stays 0 here, so a caller must go by `outcome`.
      file.outcome = ShellDataFile::Outcome::refused;
      return file;
    }
    reportEncoding(diagnostics, dataName, reader);
  } catch (const RuntimeError& error) {
    reportFailure(failures, dataName, error.cause.text());
    file.outcome = ShellDataFile::Outcome::unreadable;
    file.status = error.exitStatus();
  }
  return file;
}
