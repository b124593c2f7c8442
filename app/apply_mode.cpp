#include "app/apply_mode.h"

#include <string>

#include "app/shell_messages.h"
#include "os/platform.h"
#include "runtime/exit_status.h"

namespace {
constexpr std::string_view kSfKeyFree = "Sf-key: ";
constexpr std::string_view kBytesFree = " bytes free";
constexpr std::string_view kComplete = "Function complete!!";
constexpr std::string_view kNoBackup = "no backup can be kept as its name and \"";
constexpr std::string_view kBackupReason = "\": ";
}  // namespace

int applyDataFile(SystemServices& system, const RunOptions& options, std::string_view editName,
                  std::string_view dataName, std::ostream& out, std::ostream& err) {
  PlanOutcome outcome = planRun(system, options, editName, dataName, err);
  if (!outcome.plan) return outcome.status;
  const PlannedRun& plan = *outcome.plan;
  if (options.backupSuffix) {
    const SysResult<> kept = system.keepCopy(plan.edit.file.handle(), *options.backupSuffix);
    if (!kept.ok()) {
      reportFailure(err, editName,
                    std::string(kNoBackup) + *options.backupSuffix + std::string(kBackupReason) +
                        kept.error.text());
      return exitStatusFor(kept.error);
    }
  }
  if (const SysResult<> written = writeBack(system, plan.edit); !written.ok()) {
    reportFailure(err, editName, written.error.text());
    return exitStatusFor(written.error);
  }
  out << kSfKeyFree << plan.sfKeyFree << kBytesFree << kTextLineEnd << kComplete << kTextLineEnd;
  return exit_status::kSuccess;
}
