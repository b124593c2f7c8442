#include "app/apply_mode.h"

#include <fmt/format.h>

#include <string>

#include "app/dialogue_reports.h"
#include "app/shell_messages.h"
#include "customizer/setting_values.h"
#include "os/platform.h"
#include "runtime/exit_status.h"

int applyDataFile(SystemServices& system, const RunOptions& options, std::string_view editName,
                  std::string_view dataName, std::ostream& out, std::ostream& err) {
  PlanOutcome outcome = planRun(system, options, editName, dataName, err);
  if (!outcome.plan) return outcome.status;
  const PlannedRun& plan = *outcome.plan;
  if (options.backupSuffix) {
    const SysResult<> kept = keepBackup(system, plan.edit, *options.backupSuffix);
    if (!kept.ok()) {
      reportFailure(err, editName,
                    fmt::format("no backup can be kept as its name and \"{}\": {}",
                                *options.backupSuffix, kept.error.text()));
      return exitStatusFor(kept.error);
    }
  }
  // A signal that would end the run meanwhile waits until the write-back's
  // report is out, so that no run ends in silence after it wrote the file.
  const EndingSignalsHeld held(system);
  const SysResult<WriteBackNote> written = writeBack(system, plan.edit);
  if (!written.ok()) {
    reportFailure(err, editName, written.error.text());
    return exitStatusFor(written.error);
  }
  if (written.value) reportFailure(err, editName, *written.value);
  // A report that cannot be written comes after the write-back, which stands.
  return writeResults(joined({kSfKeyReport, " ", std::to_string(plan.sfKeyFree), " ", kBytesFree,
                              kTextLineEnd, kComplete, kTextLineEnd}),
                      exit_status::kSuccess, exit_status::kOutputFailed, out, err);
}
