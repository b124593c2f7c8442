#include "app/road.h"

#include <algorithm>
#include <cerrno>
#include <new>

#include "customizer/data_error.h"
#include "customizer/keyword_table.h"
#include "customizer/loaded_edit_file.h"
#include "customizer/write_back.h"
#include "os/platform.h"
#include "runtime/exit_status.h"

void RoadReporter::checked(std::size_t, std::size_t, const KeyAreas&, const EditImage&) {}

void RoadReporter::givenLinesRefused(std::uint16_t) {}

void RoadReporter::keysLost(const std::vector<LostKeyText>&) {}

bool RoadReporter::changes(const Decision&) {
  return false;
}

void RoadReporter::noted(std::string_view) {}

void RoadReporter::imageOut(std::span<const std::uint8_t>) {}

void RoadReporter::opened(RoadFile, std::string_view) {}

void RoadReporter::written(const WriteBackOutcome&) {}

namespace {

// The status of a failure: the run's own where it writes; trouble where it stops
// before.
int troubleStatus(RoadStop stop, int runStatus) {
  return stop == RoadStop::written ? runStatus : exit_status::kTrouble;
}

// The status of a refused file or line: the run's own where it writes; not sound
// for --check, which finds just that; trouble for --diff.
int refusedStatus(RoadStop stop, int runStatus) {
  switch (stop) {
    case RoadStop::interpreted:
      return exit_status::kNotSound;
    case RoadStop::decided:
      return exit_status::kTrouble;
    case RoadStop::written:
      break;
  }
  return runStatus;
}

// `status` once the reporter's results are delivered; that of results that
// cannot be written when they are not.
int delivered(RoadReporter& reporter, RoadStop stop, int status) {
  if (reporter.delivered()) return status;
  return stop == RoadStop::written ? exit_status::kOutputFailed : exit_status::kTrouble;
}

// One run along the road. Each step either hands on what it made, or returns
// nothing, with the run's exit status in `status_`.
class RoadRun {
 public:
  RoadRun(SystemServices& system, const Road& road, RoadReporter& reporter)
      : system_(system), road_(road), reporter_(reporter) {}

  // The whole road, its results delivered while the ending signals, if the
  // write-back took them, still wait.
  int go() {
    const int status = delivered(reporter_, road_.stop, steps());
    held_.reset();
    return status;
  }

 private:
  int steps() {
    const std::optional<TypedNames> names = reporter_.names();
    if (!names) return exit_status::kInputEnded;
    if (road_.stop == RoadStop::interpreted) return check(names->dataName);
    std::optional<LoadedEditFile> edit = load(names->editName);
    if (!edit) return status_;
    const std::optional<std::vector<SettingLine>> lines = readLines(names->dataName);
    if (!lines) return status_;
    return decide(*edit, *lines);
  }

  std::nullopt_t endWith(int status) {
    status_ = status;
    return std::nullopt;
  }

  std::optional<LoadedEditFile> load(const std::string& editName) {
    try {
      LoadedEditFile loaded = loadEditFile(system_, editName, road_.names);
      reporter_.opened(RoadFile::edit, system_.openedName(loaded.file.handle()));
      return loaded;
    } catch (const RuntimeError& error) {
      reporter_.cannotRead(RoadFile::edit, error);
      return endWith(troubleStatus(road_.stop, error.exitStatus()));
    } catch (const DataError& error) {
      reporter_.editFileRefused(error.code);
      return endWith(troubleStatus(road_.stop, exit_status::kDataError));
    }
  }

  std::optional<std::vector<SettingLine>> readLines(const std::string& dataName) {
    if (!road_.options.givenLines.empty()) return givenLines();
    try {
      OwnedFile data = openNamedFile(system_, dataName, road_.names, kDataFile);
      reporter_.opened(RoadFile::data, system_.openedName(data.handle()));
      LineReader reader(system_, std::move(data));
      try {
        std::vector<SettingLine> lines = collectSettingLines(reader);
        reporter_.dataFileRead(reader);
        return lines;
      } catch (const DataError& error) {
        reporter_.dataFileRefused(reader, error.code);
        return endWith(refusedStatus(road_.stop, exit_status::kDataError));
      }
    } catch (const RuntimeError& error) {
      reporter_.cannotRead(RoadFile::data, error);
      return endWith(troubleStatus(road_.stop, error.exitStatus()));
    }
  }

  std::optional<std::vector<SettingLine>> givenLines() {
    try {
      return collectGivenLines(road_.options.givenLines);
    } catch (const DataError& error) {
      reporter_.givenLinesRefused(error.code);
      return endWith(refusedStatus(road_.stop, exit_status::kDataError));
    }
  }

  KeyAreas keyAreas() const {
    KeyAreas keys{road_.options.keyText};
    if (road_.options.unnamedKeys == UnnamedKeys::kept) keys.lines = KeyLines::byKey;
    return keys;
  }

  // The lines interpreted into `image`, and how many were refused.
  std::size_t interpret(const std::vector<SettingLine>& lines, EditImage& image, KeyAreas& keys) {
    const std::vector<LineResult> results = interpretAll(lines, image, keys);
    reporter_.interpreted(lines, results);
    return static_cast<std::size_t>(
        std::count_if(results.begin(), results.end(),
                      [](const auto& r) { return r.outcome != LineOutcome::accepted; }));
  }

  // --check's road, which has no edit file.
  int check(const std::string& dataName) {
    const std::optional<std::vector<SettingLine>> lines = readLines(dataName);
    if (!lines) return status_;
    EditImage image;  // thrown away
    KeyAreas keys = keyAreas();
    const std::size_t refusedLines = interpret(*lines, image, keys);
    zeroFreeKeySpace(image, keys);
    reporter_.checked(lines->size(), refusedLines, keys, image);
    return refusedLines == 0 ? exit_status::kSuccess : exit_status::kNotSound;
  }

  // The text in the key areas of `before` that lines read in order would empty
  // although no line names it: an area that is not strings followed by zeros
  // where no line names a key, else the strings of the keys after the last one
  // given.
  static std::vector<LostKeyText> lostKeyText(const EditImage& before, const KeyAreas& keys) {
    std::vector<LostKeyText> lost;
    for (const KeywordRow& row : keywordTable()) {
      if (row.kind != KeywordKind::keys) continue;
      const KeyArea& area = keys.at(row.place());
      const KeyAreaStrings held = readKeyArea(before, row.place());
      if (namesNoKey(area) && held.wellFormedTo < row.place().size) {
        lost.push_back({row.name, 0});
        continue;
      }
      for (std::size_t i = static_cast<std::size_t>(area.nextKey - 1); i < held.keys.size(); ++i) {
        if (!held.keys[i].empty()) lost.push_back({row.name, static_cast<int>(i + 1)});
      }
    }
    return lost;
  }

  int decide(LoadedEditFile& edit, const std::vector<SettingLine>& lines) {
    const EditImage before = edit.image;
    KeyAreas keys = keyAreas();
    if (interpret(lines, edit.image, keys) > 0)
      return refusedStatus(road_.stop, exit_status::kLineErrors);
    if (road_.options.unnamedKeys == UnnamedKeys::lossRefused) {
      if (const std::vector<LostKeyText> lost = lostKeyText(before, keys); !lost.empty()) {
        reporter_.keysLost(lost);
        return refusedStatus(road_.stop, exit_status::kLineErrors);
      }
    }
    const std::size_t sfKeyFree = finishKeyAreas(edit.image, keys);
    const Decision decision{before, edit.image, sfKeyFree};
    reporter_.decided(decision);
    if (road_.stop == RoadStop::decided)
      return reporter_.changes(decision) ? exit_status::kNotSound : exit_status::kSuccess;
    return write(edit, sfKeyFree);
  }

  int write(const LoadedEditFile& edit, std::size_t sfKeyFree) {
    // A signal that would end the run meanwhile waits until the write-back's
    // report is out, so that no run ends in silence after it wrote the file.
    held_.emplace(system_);
    const std::optional<std::string>& output = road_.options.output;
    if (output == kStandardOutputName) {
      reporter_.imageOut(edit.image.bytes);
      reporter_.written({});
      reporter_.complete(sfKeyFree);
      return exit_status::kSuccess;
    }
    const WriteBackOutcome written = output
                                         ? writeBackTo(system_, edit, *output, road_.options.backup)
                                         : writeBack(system_, edit, road_.options.backup);
    if (written.backupFailed)
      reporter_.cannotKeepCopy(written.backupName, written.error);
    else if (!written.ok())
      reporter_.cannotWriteBack(written.error, written.note);
    if (!written.ok()) return exitStatusFor(written.error);
    if (written.note) reporter_.noted(*written.note);
    reporter_.written(written);
    reporter_.complete(sfKeyFree);
    // A report that cannot be written comes after the write-back, which stands.
    return exit_status::kSuccess;
  }

  SystemServices& system_;
  const Road& road_;
  RoadReporter& reporter_;
  std::optional<EndingSignalsHeld> held_;
  int status_ = exit_status::kSuccess;
};

}  // namespace

int runRoad(SystemServices& system, const Road& road, RoadReporter& reporter) {
  try {
    return RoadRun(system, road, reporter).go();
  } catch (const std::bad_alloc&) {
    // Whatever the run held is freed by now, so the report can be made.
    reporter.tooLittleMemory();
    return delivered(reporter, road.stop,
                     troubleStatus(road.stop, exitStatusFor(systemError(ENOMEM))));
  }
}
