// The example data file, run against the demo image: it must stay a data file
// that the program accepts whole.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/process_runner.h"

namespace fs = std::filesystem;

namespace {

TEST(ExampleDataFile, IsAcceptedWholeByTheDemoImage) {
  TempDir dir;
  const fs::path source = CUSTOMIZER_SOURCE_DIR;
  const std::string makeImage =
      (source / "tools" / "make-demo-image").string() + " '" + (dir / "DEMO.ARY").string() + "'";
  // Fatal on failure, since the steps below need the image.
  ASSERT_EQ(std::system(makeImage.c_str()), 0);
  fs::copy_file(source / "examples" / "settings.dat", dir / "settings.dat");
  const std::string before = readFile(dir / "DEMO.ARY");
  ASSERT_EQ(before.size(), 11009u);

  // The answers leave out the extensions: "demo" has to find DEMO.ARY and "settings" has to find
  // settings.dat.
  const ProcessResult result = runCustomizer("demo\nsettings\n", dir.path());

  EXPECT_TRUE(
      result.out.ends_with("\r\nData file: settings\r\n\r\n"
                           "Sf-key: 170 bytes free\r\nFunction complete!!\r\n"))
      << result.out;
  EXPECT_EQ(result.status, 0);
  const std::string after = readFile(dir / "DEMO.ARY");
  EXPECT_EQ(after.size(), 11009u);
  // The width is stored less one, so 4 becomes 3.
  EXPECT_EQ(after[0x25FE], 0x03);  // tab = 4
  // Ten names of six characters fill the 60 bytes exactly, so the first key's text starts right
  // behind them, at 0x26EA + 60 = 0x2726.
  EXPECT_EQ(after.substr(0x26EA, 60),
            "  Help  Save  Load  Find  Next  Mark  Copy  Move  Undo  Quit");
  EXPECT_EQ(after.substr(0x2726, 7), std::string("dir /w\r"));
}

}  // namespace
