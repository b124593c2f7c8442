// The promise of --show: applying what it prints for an edit file X to any other
// edit file Y makes Y's field map equal to X's and leaves every other byte of Y
// as it was. Proved on edit files made by applying random sound data files to
// random edit files, all in the in-memory system.
#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "app/check_mode.h"
#include "app/program.h"
#include "app/show_mode.h"
#include "runtime/exit_status.h"
#include "tests/edit_file_fixture.h"
#include "tests/random_data_file.h"

namespace {

struct Applied {
  Bytes file;
  int status;
};

// `dataFile` applied to `editFile`, by names from the command line.
Applied applied(const Bytes& editFile, const std::string& dataFile) {
  MemorySystem system;
  system.files["ED.ARY"] = editFile;
  system.files["SET.DAT"] = toBytes(dataFile);
  const int status = runProgram(system, TypedNames{"ed", "set"});
  return {system.files["ED.ARY"], status};
}

struct Shown {
  std::string out;
  int status;
};

Shown show(const Bytes& editFile) {
  MemorySystem system;
  system.files["ED.ARY"] = editFile;
  std::ostringstream out, err;
  const int status = showEditFile(system, "ed", out, err);
  return {out.str(), status};
}

int check(const std::string& dataFile) {
  MemorySystem system;
  system.files["SET.DAT"] = toBytes(dataFile);
  std::ostringstream out, err;
  return checkDataFile(system, {}, "set", out, err);
}

Bytes fieldMap(const Bytes& file) {
  Bytes bytes;
  for (const Field& place : kFieldMap)
    bytes.insert(bytes.end(), file.begin() + place.offset, file.begin() + place.end());
  return bytes;
}

TEST(ShowRoundTrip, AnyAppliedFileIsReproducedOnAnyOther) {
  constexpr int kTrials = 400;
  std::mt19937 random(14);
  for (int trial = 0; trial < kTrials; ++trial) {
    const std::string dataFile = randomSoundDataFile(random);
    ASSERT_EQ(check(dataFile), exit_status::kSuccess) << dataFile;
    const Applied x = applied(makeEditFile(trial), dataFile);
    ASSERT_EQ(x.status, exit_status::kSuccess) << dataFile;

    const Shown shown = show(x.file);
    ASSERT_EQ(shown.status, exit_status::kSuccess) << shown.out;
    ASSERT_EQ(check(shown.out), exit_status::kSuccess) << shown.out;
    const Bytes y = makeEditFile(kTrials + trial);
    const Applied yAfter = applied(y, shown.out);
    ASSERT_EQ(yAfter.status, exit_status::kSuccess) << shown.out;
    ASSERT_EQ(fieldMap(yAfter.file), fieldMap(x.file)) << dataFile << "\n" << shown.out;
    ASSERT_EQ(changesOutsideFieldMap(y, yAfter.file), std::vector<std::size_t>{});
    // The applied file shows as the same data file.
    ASSERT_EQ(show(yAfter.file).out, shown.out);
  }
}

}  // namespace
