/*
 * Runs the program against edit files that cannot be loaded and checks the message, the exit
 * status and that the file's bytes are unchanged. Each case supplies the contents of ED.ARY, or
 * none, and possibly one file operation that fails; editRun builds the in-memory run, and the
 * failure must be set before go().
 */
#include "customizer/edit_image.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "runtime/exit_status.h"
#include "tests/edit_file_fixture.h"
#include "tests/memory_run.h"
#include "tests/test_cases.h"

namespace {

// A run whose data file sets one switch; `editFile` replaces the made-up edit
// file, or removes it.
MemoryRun editRun(std::optional<Bytes> editFile) {
  MemoryRun run("insert =1\n");
  if (editFile) {
    run.system.files["ED.ARY"] = run.editBefore = *editFile;
  } else {
    run.system.files.erase("ED.ARY");
  }
  return run;
}

Bytes resized(Bytes file, std::size_t length) {
  file.resize(length, 0x55);
  return file;
}

struct LoadCase : NamedCase {
  std::optional<Bytes> editFile;
  std::optional<MemorySystem::FileOp> failing;  // with EIO
  std::string shown;
  int status;
};

class LoadFailures : public testing::TestWithParam<LoadCase> {};

TEST_P(LoadFailures, EndTheRunWithoutWriting) {
  const LoadCase& c = GetParam();
  MemoryRun run = editRun(c.editFile);
  if (c.failing) run.system.failWhen(*c.failing, "ED.ARY", EIO);
  run.go();
  EXPECT_EQ(run.shown(), c.shown);
  EXPECT_EQ(run.status, c.status);
  EXPECT_EQ(run.system.opened.front(), "ED.ARY");
  if (c.editFile) {
    // Indexing `files` would create an empty entry for a missing name, so the bytes are compared
    // just where the case supplied a file.
    EXPECT_EQ(run.system.files["ED.ARY"], *c.editFile);
  }
}

Bytes wrongVersion() {
  Bytes file = makeEditFile();
  file[field::version.offset] = 0x03;
  return file;
}

// The four digits shown are the bytes read, in hexadecimal: one byte short or long of
// kEditFileLength gives 2B00 or 2B02. The 20000-byte file gives 2EE2, which is 12002, where
// reading stops. A wrong version word in a file of the right length shows 2B01.
INSTANTIATE_TEST_SUITE_P(
    EditFile, LoadFailures,
    testing::Values(LoadCase{"Missing", std::nullopt, std::nullopt, "E error ", ENOENT},
                    LoadCase{"OpenFails", makeEditFile(), MemorySystem::FileOp::openForEditing,
                             "E error ", EIO},
                    LoadCase{"ReadFails", makeEditFile(), MemorySystem::FileOp::read, "E error ",
                             EIO},
                    LoadCase{"Empty", Bytes{}, std::nullopt, "0000    Data error\r\nend\r\n", 251},
                    LoadCase{"OneByteShort", resized(makeEditFile(), kEditFileLength - 1),
                             std::nullopt, "2B00    Data error\r\nend\r\n", 251},
                    LoadCase{"OneByteLong", resized(makeEditFile(), kEditFileLength + 1),
                             std::nullopt, "2B02    Data error\r\nend\r\n", 251},
                    LoadCase{"LongerThanTheBuffer", resized(makeEditFile(), 20000), std::nullopt,
                             "2EE2    Data error\r\nend\r\n", 251},
                    LoadCase{"WrongVersionWord", wrongVersion(), std::nullopt,
                             "2B01    Data error\r\nend\r\n", 251}),
    kCaseName);

}  // namespace
