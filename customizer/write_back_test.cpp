#include "customizer/write_back.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "runtime/exit_status.h"
#include "tests/edit_file_fixture.h"
#include "tests/memory_run.h"

namespace {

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
  EXPECT_EQ(run.system.opened, (std::vector<std::string>{"ED.ARY", "SET.DAT", "ED.ARY"}));
}

TEST(WriteBack, FailureReportsWriteErrorAndKeepsTheFile) {
  for (const auto failing : {MemorySystem::FileOp::openForWriting, MemorySystem::FileOp::replace}) {
    MemoryRun run("insert =1\n");
    const Bytes before = run.editBefore;
    run.system.failWhen(failing, "ED.ARY", ENOSPC);
    run.go();
    EXPECT_EQ(run.shown(), "Sf-key: 188 bytes free\r\nwrite error\r\n");
    EXPECT_EQ(run.status, ENOSPC);
    EXPECT_EQ(run.system.files["ED.ARY"], before);
  }
}

TEST(WriteBack, FailedClosesAreOfNoInterest) {
  // The edit file's close after the load and after the write-back, and the data file's.
  MemoryRun run("insert =1\n");
  run.system.failWhen(MemorySystem::FileOp::close, "ED.ARY", EIO);
  run.system.failWhen(MemorySystem::FileOp::close, "SET.DAT", EIO);
  EXPECT_EQ(run.go().status, exit_status::kSuccess);
}

}  // namespace
