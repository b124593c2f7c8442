// The road of every run: find the files, load the edit file, read and interpret
// the data file's setting lines, decide, back up and write back with the ending
// signals held, report. Each form of the program (the dialogue, apply, --diff,
// --check) runs it with a reporter, which says each step in the form's own words,
// and says where the road stops. The road alone decides how the run ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/dialogue.h"
#include "customizer/edit_image.h"
#include "customizer/key_areas.h"
#include "customizer/loaded_edit_file.h"
#include "customizer/settings.h"
#include "datafile/line_reader.h"
#include "os/system.h"
#include "runtime/error_trap.h"
#include "runtime/file_name.h"
#include "writeback/backup.h"
#include "writeback/write_policy.h"

// What becomes of the key strings that the data file does not name. Where they
// are emptied, key lines are read in order, as the dialogue reads them; where
// they are kept, by key (see key_areas.h).
enum class UnnamedKeys {
  // The shell's apply and --diff: a run that would empty one that holds text
  // (a string of a byte or more, or an area that is not strings followed by
  // zeros and of which no line names a key) is refused.
  lossRefused,
  // --keep-keys and --set.
  kept,
  // --clear-keys and the dialogue.
  emptied,
};

// The options of a run.
struct RunOptions {
  // Apply and the dialogue: keep the edit file's old contents under a name of
  // this naming before the write-back.
  std::optional<BackupNaming> backup;
  // Apply: the report of a run that succeeds is left out.
  bool quiet = false;
  UnnamedKeys unnamedKeys = UnnamedKeys::lossRefused;
  // --set: the setting lines given on the command line, which take the data
  // file's place.
  std::vector<std::string> givenLines;
  // The shell forms: how the data file writes the text of key strings and key
  // names; the dialogue's is always the bytes as they stand.
  KeyText keyText{};
  // Apply: the files opened and what was written are said too.
  bool verbose = false;
  // Apply: the file that the customised edit file is written to, the edit file
  // left as it was; kStandardOutputName for standard output.
  std::optional<std::string> output{};
};

// Where the road stops.
enum class RoadStop {
  // --check: there is no edit file; the data file is interpreted into an image
  // that is thrown away. Ends with 0 when a run would accept the data file, 1
  // when it would refuse it, 2 when the file cannot be read or the results
  // cannot be written.
  interpreted,
  // --diff: the run is decided and nothing is written. Ends with 0 when the run
  // would change nothing, 1 when it would change something, 2 when it would
  // refuse the data file, a file cannot be read or the results cannot be
  // written.
  decided,
  // The dialogue and apply: written back. Ends with 0; or the run-time error's
  // status, 251 for a Data error, 255 for refused lines, the system's error's
  // for a backup or write-back that fails, or 1 when the results cannot be
  // written.
  written,
};

// Which of the two files a step is about.
enum class RoadFile { edit, data };

// Text in a key area that a run would empty although no line names it: the
// string of one key, or a whole area that is not strings followed by zeros.
struct LostKeyText {
  std::string_view prefix;  // of the area's keywords: "f", "sf"
  int key;                  // 1 to 10, or 0 for the whole area
};

// What the road decided to write: the image as loaded and as it would be
// written.
struct Decision {
  const EditImage& before;
  const EditImage& after;
  std::size_t sfKeyFree;
};

// The words of a form, one call for each step of the road it reaches.
class RoadReporter {
 public:
  virtual ~RoadReporter() = default;

  // The edit file's name and the data file's; nothing when the input ends while
  // they are asked for (which ends the run with 1).
  virtual std::optional<TypedNames> names() = 0;
  // `file` is open, by `name` as the system found it (empty for standard input).
  virtual void opened(RoadFile file, std::string_view name);
  // `file` cannot be opened or read.
  virtual void cannotRead(RoadFile file, const RuntimeError& error) = 0;
  // The edit file is refused with the Data error `code`.
  virtual void editFileRefused(std::uint16_t code) = 0;
  // The data file is refused with the Data error `code`, after `reader` read it.
  virtual void dataFileRefused(const LineReader& reader, std::uint16_t code) = 0;
  // The setting lines given on the command line are refused with the Data error
  // `code`.
  virtual void givenLinesRefused(std::uint16_t code);
  // The data file's setting lines are collected from what `reader` read.
  virtual void dataFileRead(const LineReader& reader) = 0;
  // Each setting line has its result.
  virtual void interpreted(const std::vector<SettingLine>& lines,
                           const std::vector<LineResult>& results) = 0;
  // RoadStop::interpreted only: the image and key areas after every line, with
  // the key areas' free space zeroed, and how many lines were refused.
  virtual void checked(std::size_t lines, std::size_t refused, const KeyAreas& keys,
                       const EditImage& image);
  // UnnamedKeys::lossRefused: the run would empty the key strings that hold text
  // and that no line names, `lost`; nothing is written.
  virtual void keysLost(const std::vector<LostKeyText>& lost);
  // Every line was accepted and the run is decided.
  virtual void decided(const Decision& decision) = 0;
  // RoadStop::decided only: shows what the decided run would change, and
  // returns whether it would change anything.
  virtual bool changes(const Decision& decision);
  // The backup cannot be kept as `backupName`, the name it tried last, beside
  // the edit file; nothing is written.
  virtual void cannotKeepCopy(std::string_view backupName, const SystemError& error) = 0;
  // The write-back failed with `error`; `note` is where it keeps a file of
  // another program's that it met in its way, if it did, as the error's text
  // says too.
  virtual void cannotWriteBack(const SystemError& error, const WriteBackNote& note) = 0;
  // The edit file is written, and the write-back has something to tell: where it
  // keeps a file of another program's that it met in its way. The dialogue's
  // console words are the original's, which have none for it; it says it on
  // standard error where that is a terminal.
  virtual void noted(std::string_view note);
  // The image is written, before complete: as `outcome` tells (to a file that
  // the write-back made, of which no backup was kept; the backup's name, where
  // one was kept); nothing of it where it went to standard output.
  virtual void written(const WriteBackOutcome& outcome);
  // The edit file is written.
  virtual void complete(std::size_t sfKeyFree) = 0;
  // RunOptions::output of standard output: the image to write there, which the
  // results' delivery sends before them.
  virtual void imageOut(std::span<const std::uint8_t> bytes);
  // The run found too little memory; whatever it held is freed.
  virtual void tooLittleMemory() = 0;
  // At the end of every road (after the write-back, while the ending signals are
  // still held): sends the results that the form holds back, and returns whether
  // they got through, reporting it when they did not.
  virtual bool delivered() = 0;
};

// How a form runs the road.
struct Road {
  RoadStop stop;
  // How the names that the reporter gives are found.
  NameForm names;
  RunOptions options;
};

// Runs `road` against `system`, reporting through `reporter`, and returns the
// exit status.
int runRoad(SystemServices& system, const Road& road, RoadReporter& reporter);
