// Whole runs of the program as a process, with the answers piped in. In the
// table no edit file exists, so every run that gets both names ends with
// run-time error E.
#include <gtest/gtest.h>

#include "app/dialogue.h"
#include "tests/edit_file_fixture.h"
#include "tests/process_runner.h"
#include "tests/test_cases.h"

namespace {

// Each expected output starts with this: an empty line, then the banner. Output lines end in CR LF
// even where the input uses a bare LF.
const std::string kStart = "\r\n" + std::string(kBanner) + "\r\n";

// In the table `status` is 2 when both names were read and the run got as far as error E, and 1
// when the input ended at a prompt.
struct PipeCase : NamedCase {
  std::string input;
  std::string output;
  int status;
};

class PipedRuns : public testing::TestWithParam<PipeCase> {};

TEST_P(PipedRuns, PrintExactlyTheDialogue) {
  TempDir dir;
  const ProcessResult result = runCustomizer(GetParam().input, dir.path());
  // Standard input is no terminal, so nothing echoes the answers: their text after each prompt is
  // written by the program itself and is part of what is compared.
  EXPECT_EQ(result.out, GetParam().output);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.status, GetParam().status);
}

// The long cases fix the limit at 127 characters. Of 200 letters the first 127 are repeated, the
// line is refused, and the other 73 must not answer the next prompt, which gets ED. A 128th letter
// is already too many, but a CR in that place belongs to the line end and is not counted.
INSTANTIATE_TEST_SUITE_P(
    Dialogue, PipedRuns,
    testing::Values(
        PipeCase{
            "BadQuoteReprompts", "'abc\nED\nSET\n",
            kStart + "Edit name: 'abc\r\n$ error Edit name: ED\r\nData file: SET\r\n\r\nE error ",
            2},
        PipeCase{"CrLfLineEnds", "ED\r\nSET\r\n",
                 kStart + "Edit name: ED\r\nData file: SET\r\n\r\nE error ", 2},
        PipeCase{"LastLineWithoutLineEnd", "ED\nSET",
                 kStart + "Edit name: ED\r\nData file: SET\r\n\r\nE error ", 2},
        PipeCase{"LongLineIsRefusedAndAskedAgain", std::string(200, 'a') + "\nED\nSET\n",
                 kStart + "Edit name: " + std::string(127, 'a') +
                     "\r\n$ error Edit name: ED\r\nData file: SET\r\n\r\nE error ",
                 2},
        PipeCase{"The128thCharacterIsTooMany", std::string(128, 'a') + "\r\nED\nSET\n",
                 kStart + "Edit name: " + std::string(127, 'a') +
                     "\r\n$ error Edit name: ED\r\nData file: SET\r\n\r\nE error ",
                 2},
        PipeCase{"LongDataNameIsRefusedAndAskedAgain", "ED\n" + std::string(130, 'b') + "\nSET\n",
                 kStart + "Edit name: ED\r\nData file: " + std::string(127, 'b') +
                     "\r\n$ error Data file: SET\r\n\r\nE error ",
                 2},
        PipeCase{
            "CrAfterThe127thCharacterIsDropped", std::string(127, 'a') + "\r\nSET\n",
            kStart + "Edit name: " + std::string(127, 'a') + "\r\nData file: SET\r\n\r\nE error ",
            2},
        PipeCase{"NoInput", "", kStart + "Edit name: \r\n", 1},
        PipeCase{"InputEndsAtTheSecondPrompt", "ED\n", kStart + "Edit name: ED\r\nData file: \r\n",
                 1},
        PipeCase{"InputEndsAfterABadQuote", "'abc\n",
                 kStart + "Edit name: 'abc\r\n$ error Edit name: \r\n", 1}),
    kCaseName);

// A name cut at the limit could name another file: "<123 characters>.arybackup"
// must not reach "<123 characters>.ary".
TEST(PipedRun, ALongAnswerNeverOpensTheFileItsStartNames) {
  TempDir dir;
  const std::string stem(123, 'E');
  const std::string editFile = toText(makeEditFile(2));
  // The answer has 123 + 10 = 133 characters; cut at 127 it is the stem plus ".ary". The file must
  // exist under that name, or a run that wrongly took the cut name would find nothing to open and
  // change.
  writeFile(dir / (stem + ".ARY"), editFile);
  writeFile(dir / "SET.DAT", "tab = 8\n");
  const ProcessResult result = runCustomizer(stem + ".arybackup\n", dir.path());
  EXPECT_EQ(result.out, kStart + "Edit name: " + stem + ".ary\r\n$ error Edit name: \r\n");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(readFile(dir / (stem + ".ARY")), editFile);
}

}  // namespace
