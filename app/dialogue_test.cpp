#include "app/dialogue.h"

#include <gtest/gtest.h>

#include <sstream>
#include <utility>

#include "app/program.h"
#include "os/platform.h"
#include "runtime/exit_status.h"
#include "tests/memory_run.h"
#include "tests/memory_system.h"

namespace {

struct ItemCase {
  std::string typed;
  std::optional<std::string> item;
};

void PrintTo(const ItemCase& c, std::ostream* os) {
  *os << '[' << c.typed << ']';
}

class TypedItemCases : public testing::TestWithParam<ItemCase> {};

TEST_P(TypedItemCases, TakesTheItem) {
  EXPECT_EQ(takeTypedItem(GetParam().typed), GetParam().item);
}

INSTANTIATE_TEST_SUITE_P(
    Rule, TypedItemCases,
    testing::Values(ItemCase{"a,b", "a"}, ItemCase{"'a,b'", "a,b"}, ItemCase{"'it''s'", "it's"},
                    ItemCase{"\"x\"y", "x"}, ItemCase{"\"say \"\"hi\"\"\"", "say \"hi\""},
                    ItemCase{"'a\"b'", "a\"b"}, ItemCase{"'abc", std::nullopt},
                    ItemCase{"'", std::nullopt}, ItemCase{"'ab''", std::nullopt},
                    ItemCase{"''", ""}, ItemCase{"", ""}, ItemCase{"   ", "   "},
                    ItemCase{" ed , x", " ed "}, ItemCase{",x", ""}, ItemCase{"ab'c'", "ab'c'"}));

const std::string kStart = "\r\n" + std::string(kBanner) + "\r\n";

struct Dialogue {
  MemorySystem system;
  ConsoleWriter console{system};

  TypedNames run() { return startDialogue({system, console}).value(); }
};

TEST(Dialogue, AsksForBothNamesAndLeavesAnEmptyLine) {
  Dialogue d;
  d.system.typedLines = {"ed", "'my set'"};
  const TypedNames names = d.run();
  EXPECT_EQ(names.editName, "ed");
  EXPECT_EQ(names.dataName, "my set");
  EXPECT_EQ(d.system.console, kStart + "Edit name: ed\r\nData file: 'my set'\r\n\r\n");
  EXPECT_EQ(d.system.templates, (std::vector<std::string>{"", "ed"}));
}

TEST(Dialogue, BadQuoteRepromptsOnTheSameLineWithTheRejectedLineAsTemplate) {
  Dialogue d;
  d.system.typedLines = {"'abc", "\"x", "ED", "SET"};
  const TypedNames names = d.run();
  EXPECT_EQ(names.editName, "ED");
  EXPECT_EQ(names.dataName, "SET");
  EXPECT_EQ(d.system.console, kStart +
                                  "Edit name: 'abc\r\n$ error Edit name: \"x\r\n"
                                  "$ error Edit name: ED\r\nData file: SET\r\n\r\n");
  EXPECT_EQ(d.system.templates, (std::vector<std::string>{"", "'abc", "\"x", "ED"}));
}

TEST(Dialogue, BadQuoteAtTheSecondPromptAsksForTheDataFileAgain) {
  Dialogue d;
  d.system.typedLines = {"ED", "'", "SET"};
  d.run();
  EXPECT_EQ(d.system.console,
            kStart + "Edit name: ED\r\nData file: '\r\n$ error Data file: SET\r\n\r\n");
}

TEST(Dialogue, ALineTooLongIsRefusedAndAskedAgain) {
  Dialogue d;
  const std::string kept(kTypedLineMax, 'e');
  d.system.typedLines = {kept + "x", "ED", "SET"};
  const TypedNames names = d.run();
  EXPECT_EQ(names.editName, "ED");
  EXPECT_EQ(d.system.console,
            kStart + "Edit name: " + kept + "\r\n$ error Edit name: ED\r\nData file: SET\r\n\r\n");
  EXPECT_EQ(d.system.templates, (std::vector<std::string>{"", kept, "ED"}));
}

TEST(Dialogue, TypedNulEndsTheText) {
  Dialogue d;
  d.system.typedLines = {std::string("ed\0x", 4), "d"};
  EXPECT_EQ(d.run().editName, "ed");
}

TEST(Dialogue, EndOfInputAtEitherPromptEndsTheRunWithStatus1) {
  for (const std::deque<std::string>& lines :
       {std::deque<std::string>{}, std::deque<std::string>{"ED"},
        std::deque<std::string>{"'open"}}) {
    MemorySystem system;
    system.typedLines = lines;
    EXPECT_EQ(runProgram(system), exit_status::kInputEnded);
    EXPECT_TRUE(system.console.ends_with(": \r\n")) << system.console;
    EXPECT_TRUE(system.opened.empty());
  }
}

// At a terminal the shell's prompt after the run comes on a line of its own.
TEST(Program, ARunEndingInMidLineAtATerminalEndsWithALineEnd) {
  struct EndCase {
    bool terminal;
    const char* dataFile;
    const char* ending;
  };
  for (const EndCase& c :
       {EndCase{false, nullptr, "\r\n\r\nE error "}, EndCase{true, nullptr, "\r\n\r\nE error \r\n"},
        EndCase{true, "tab = 8\n", "Function complete!!\r\n"}}) {
    MemoryRun run(c.dataFile ? c.dataFile : "");
    if (!c.dataFile) run.system.files.erase("ED.ARY");
    run.system.terminalConsole = c.terminal;
    run.go();
    EXPECT_TRUE(run.system.console.ends_with(c.ending)) << run.system.console;
    EXPECT_FALSE(run.system.console.ends_with("\r\n\r\n")) << run.system.console;
  }
}

// How another program gets in the way of the write-back, in memory: it renames
// its version over the name right before the exchange, which cannot then be
// undone (the change stays in), or right after it (the run fails); either way
// the run keeps a file of the rival's or the loaded one beside the edit file.
enum class Rival { none, beforeTheExchange, afterTheExchange };

void stageRival(MemorySystem& system, Rival rival) {
  if (rival == Rival::none) return;
  using FileOp = MemorySystem::FileOp;
  if (rival == Rival::beforeTheExchange) system.failWhen(FileOp::exchange, "ED.ARY", EIO, 1);
  system.beforeFileCall = [&system, rival, exchanged = false, done = false](
                              FileOp op, const std::string& name) mutable {
    const bool act = rival == Rival::beforeTheExchange
                         ? op == FileOp::exchange && !exchanged
                         : exchanged && op == FileOp::lookAt && name == "ED.ARY";
    exchanged = exchanged || op == FileOp::exchange;
    if (!act || done) return;
    system.putNewFile("ED.ARY", makeEditFile(9));
    done = true;
  };
}

// The name under which the run kept a file beside the edit file, if it did.
std::string keptName(const MemorySystem& system) {
  for (const auto& [name, contents] : system.files)
    if (name.starts_with(".customizer-kept-")) return name;
  return {};
}

// Where standard output and standard error are both terminals, the cause of a
// run-time error that ends the run follows on standard error; where standard
// error is a terminal, so does where a file of another program's is kept.
// Elsewhere the dialogue says no more than the original did, and its console
// bytes are the same everywhere.
TEST(Program, SaysTheCauseOfARunTimeErrorOnlyWhereBothOutputsAreTerminals) {
  // The system's own text for a file that is not there.
  const std::string kNotFound = notFoundError().text();
  struct CauseCase {
    bool terminal;
    bool errorsToTerminal;
    std::vector<std::string> typed;
    // With KEPT for the name the run kept a file under.
    std::string cause;
    Rival rival = Rival::none;
    std::string_view ending = "E error \r\n";
  };
  const std::string edit = "customizer: ED.ARY: " + kNotFound + "\n";
  const std::string kept =
      "customizer: ED.ARY: another program put a file of its own in the way of the "
      "write-back; it is kept as KEPT\n";
  const std::string_view complete = "Function complete!!\r\n";
  const std::string_view writeError = "write error\r\n";
  for (const CauseCase& c : {
           CauseCase{true, true, {"ed", "set"}, edit},
           CauseCase{false, true, {"ed", "set"}, ""},
           CauseCase{true, false, {"ed", "set"}, ""},
           CauseCase{false, false, {"ed", "set"}, ""},
           CauseCase{
               true, true, {"\x1b]0;x", "set"}, "customizer: ^[]0;X.ARY: " + kNotFound + "\n"},
           CauseCase{true, true, {"ed", "set"}, kept, Rival::beforeTheExchange, complete},
           CauseCase{false, true, {"ed", "set"}, kept, Rival::beforeTheExchange, complete},
           CauseCase{true, false, {"ed", "set"}, "", Rival::beforeTheExchange, complete},
           CauseCase{false, false, {"ed", "set"}, "", Rival::beforeTheExchange, complete},
           CauseCase{true, true, {"ed", "set"}, kept, Rival::afterTheExchange, writeError},
           CauseCase{false, true, {"ed", "set"}, kept, Rival::afterTheExchange, writeError},
           CauseCase{true, false, {"ed", "set"}, "", Rival::afterTheExchange, writeError},
           CauseCase{false, false, {"ed", "set"}, "", Rival::afterTheExchange, writeError},
       }) {
    SCOPED_TRACE(testing::Message() << c.typed[0] << " terminal " << c.terminal << " errors "
                                    << c.errorsToTerminal << " rival " << int(c.rival));
    MemorySystem system;
    system.typedLines = {c.typed.begin(), c.typed.end()};
    system.terminalConsole = c.terminal;
    system.terminalErrors = c.errorsToTerminal;
    system.files["SET.ARY"] = makeEditFile();
    if (c.rival != Rival::none) {
      system.files["ED.ARY"] = makeEditFile(7);
      system.files["SET.DAT"] = toBytes("tab = 4\n");
    }
    stageRival(system, c.rival);
    std::ostringstream causes;
    runProgram(system, std::nullopt, std::nullopt, &causes);
    std::string cause = c.cause;
    if (const std::size_t at = cause.find("KEPT"); at != std::string::npos) {
      ASSERT_NE(keptName(system), "");
      cause.replace(at, 4, keptName(system));
    }
    EXPECT_EQ(causes.str(), cause);
    // The console's bytes are the original's, whatever standard error is.
    std::string ending(c.ending);
    if (!c.terminal && ending.starts_with("E")) ending = "E error ";
    EXPECT_TRUE(system.console.ends_with(ending)) << system.console;
  }
  // The data file's cause, and an empty data file's name said to be empty.
  for (const auto& [dataName, cause] :
       {std::pair<std::string, std::string>{"nosuch",
                                            "customizer: NOSUCH.DAT: " + kNotFound + "\n"},
        {"", "customizer: the data file's name is empty\n"}}) {
    MemorySystem system;
    system.typedLines = {"ed", dataName};
    system.terminalConsole = system.terminalErrors = true;
    system.files["ED.ARY"] = makeEditFile();
    std::ostringstream causes;
    runProgram(system, std::nullopt, std::nullopt, &causes);
    EXPECT_EQ(causes.str(), cause);
    EXPECT_TRUE(system.console.ends_with("F error \r\n")) << system.console;
  }
}

}  // namespace
