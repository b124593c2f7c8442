#include "app/program.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <new>

#include "tests/edit_file_fixture.h"
#include "tests/memory_system.h"

namespace {

// A system in which the data file's reads find no memory left.
class NoMemoryForTheDataFile final : public MemorySystem {
 public:
  SysResult<std::size_t> read(FileHandle file, std::span<std::uint8_t> buffer) override {
    if (opened.back() == "SET.DAT") throw std::bad_alloc();
    return MemorySystem::read(file, buffer);
  }
};

TEST(Program, RunningOutOfMemoryIsAReportAndAStatusNotAnAbort) {
  NoMemoryForTheDataFile system;
  system.typedLines = {"ed", "set"};
  const Bytes editFile = makeEditFile();
  system.files["ED.ARY"] = editFile;
  system.files["SET.DAT"] = toBytes("tab = 8\n");
  EXPECT_EQ(runProgram(system), ENOMEM);
  EXPECT_TRUE(system.console.ends_with("Data file: set\r\n\r\n error ")) << system.console;
  EXPECT_EQ(system.files["ED.ARY"], editFile);
  EXPECT_EQ(system.openFiles(), 0u);
}

}  // namespace
