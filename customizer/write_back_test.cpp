#include "customizer/write_back.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "runtime/exit_status.h"
#include "tests/edit_file_fixture.h"
#include "tests/memory_run.h"
#include "tests/test_cases.h"

namespace {

using FileOp = MemorySystem::FileOp;

TEST(WriteBack, EmptiesTheKeyAreasAndChangesNothingElse) {
  MemoryRun run("insert =1\n");
  const Bytes before = run.editBefore;
  run.go();
  EXPECT_EQ(run.shown(), "Sf-key: 188 bytes free\r\nFunction complete!!\r\n");
  EXPECT_EQ(run.status, exit_status::kSuccess);
  const Bytes& after = run.system.files["ED.ARY"];
  ASSERT_EQ(after.size(), kEditFileLength);
  EXPECT_EQ(changesOutsideFieldMap(before, after), std::vector<std::size_t>{});
  for (const Field& area : {field::fKeys, field::sfKeys}) {
    for (std::size_t i = area.offset; i < area.end(); ++i)
      EXPECT_EQ(after[i], 0) << i;
  }
  // The settings' single places are left alone when no line sets them.
  EXPECT_EQ(after[field::tab.offset], before[field::tab.offset]);
  // The edit file is opened once and written through that handle.
  EXPECT_EQ(run.system.opened, (std::vector<std::string>{"ED.ARY", "SET.DAT"}));
  EXPECT_EQ(run.system.openFiles(), 0u);
}

enum class Left { oldFile, newFile, otherFile };

// Operations that fail with ENOSPC: every `op` on `name` after the first `after`,
// or `times` of them.
struct Failing {
  FileOp op;
  std::string name;
  int after = 0;
  int times = -1;
};

// Writes store this much at most, so that a write can fail part way.
constexpr std::size_t kWritePiece = 4096;

struct WriteCase : NamedCase {
  bool inPlace;
  std::optional<Failing> failing;
  // Another program puts a new ED.ARY in place while the data file is read.
  bool replacedDuringTheRun;
  Left left;
  std::string shown;
  int status;
};

class WriteBackRoads : public testing::TestWithParam<WriteCase> {};

TEST_P(WriteBackRoads, WriteTheLoadedFileOrReportAWriteError) {
  const WriteCase& c = GetParam();
  MemoryRun run("insert =1\n");
  if (c.inPlace) run.system.writtenInPlace.insert("ED.ARY");
  run.system.writeLimit = kWritePiece;
  if (c.failing)
    run.system.failWhen(c.failing->op, c.failing->name, ENOSPC, c.failing->after, c.failing->times);
  const Bytes other = makeEditFile(99);
  if (c.replacedDuringTheRun) {
    run.system.beforeFileCall = [&](FileOp op, const std::string& name) {
      if (op == FileOp::openForReading && name == "SET.DAT") run.system.putNewFile("ED.ARY", other);
    };
  }
  const int identityBefore = run.system.identity("ED.ARY");
  run.go();
  EXPECT_EQ(run.shown(), "Sf-key: 188 bytes free\r\n" + c.shown);
  EXPECT_EQ(run.status, c.status);
  const Bytes& after = run.editAfter();
  switch (c.left) {
    case Left::oldFile:
      EXPECT_EQ(after, run.editBefore);
      break;
    case Left::newFile:
      EXPECT_EQ(after.size(), kEditFileLength);
      EXPECT_NE(after, run.editBefore);
      break;
    case Left::otherFile:
      EXPECT_EQ(after, other);
      break;
  }
  // A replacement gives the name a new file; writing in place keeps the file.
  const bool replaced = c.left == Left::newFile && !c.inPlace;
  // Nothing but the user's files is left.
  EXPECT_EQ(run.system.files.size(), 2u);
  EXPECT_EQ(run.system.identity("ED.ARY") != identityBefore, replaced || c.replacedDuringTheRun);
  EXPECT_EQ(run.system.openFiles(), 0u);
}

const std::string kComplete = "Function complete!!\r\n";
const std::string kWriteError = "write error\r\n";

INSTANTIATE_TEST_SUITE_P(
    BothRoads, WriteBackRoads,
    testing::Values(WriteCase{"Replaced", false, std::nullopt, false, Left::newFile, kComplete, 0},
                    WriteCase{"WrittenInPlace", true, std::nullopt, false, Left::newFile, kComplete,
                              0},
                    WriteCase{"NewFileFails", false,
                              Failing{FileOp::write, std::string(MemorySystem::kAnyName)}, false,
                              Left::oldFile, kWriteError, ENOSPC},
                    WriteCase{"InPlaceWriteFailsPartWayAndTheOldBytesGoBack", true,
                              Failing{FileOp::write, "ED.ARY", 1, 1}, false, Left::oldFile,
                              kWriteError, ENOSPC},
                    WriteCase{"InPlaceFlushFailsAndSoDoesTheWritingBack", true,
                              Failing{FileOp::flush, "ED.ARY"}, false, Left::oldFile, kWriteError,
                              exit_status::kRestoreFailed},
                    WriteCase{"ReplacedByAnotherProgram", false, std::nullopt, true,
                              Left::otherFile, kWriteError, kFileReplacedError},
                    WriteCase{"ReplacedByAnotherProgramBeforeAnInPlaceWrite", true, std::nullopt,
                              true, Left::otherFile, kWriteError, kFileReplacedError}),
    kCaseName);

TEST(WriteBack, FailedClosesAreOfNoInterest) {
  // The edit file's close at the end of the run, and the data file's.
  MemoryRun run("insert =1\n");
  run.system.failWhen(FileOp::close, "ED.ARY", EIO);
  run.system.failWhen(FileOp::close, "SET.DAT", EIO);
  EXPECT_EQ(run.go().status, exit_status::kSuccess);
}

}  // namespace
