/*
 * Runs Console over a scripted device and checks the order in which things reach it, not just the
 * text that comes back. A test fills the device with key events or piped bytes, shows a prompt
 * through put, calls readLine and compares the log. As openings, writes and endings of the key
 * source share that one log, a flush made too early or too late changes its entries. A second list
 * keeps the wait asked for at each call of next.
 */
#include "console/console.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

namespace {

using Event = KeySource::Event;

// A device that records what happens to it, in order: "keys" when a key source
// is made, "end keys" when it ends, "write <bytes>" for each write.
struct FakeDevice : ConsoleDevice {
  bool terminalInput = true;
  bool terminalOutput = true;
  std::string piped;
  // The script of a terminal read, taken from the front; what one readLine leaves is there for the
  // next.
  std::deque<Event> events;
  std::vector<std::string> log;
  // How long each call of the key source's next() was asked to wait.
  std::vector<KeySource::Wait> waits;

  struct Keys : KeySource {
    // The source logs its own life, so the log shows both that it was made before the prompt and
    // that it ended as readLine returned.
    explicit Keys(FakeDevice& device) : device(device) { device.log.push_back("keys"); }
    ~Keys() override { device.log.push_back("end keys"); }
    bool utf8() const override { return true; }
    Event next(Wait wait) override {
      device.waits.push_back(wait);
      // A script that runs out reads as lost input, so a test whose line never ends gets nothing
      // back instead of looping forever.
      if (device.events.empty()) return {Event::Kind::inputGone};
      Event event = device.events.front();
      device.events.pop_front();
      return event;
    }
    FakeDevice& device;
  };

  bool inputIsTerminal() override { return terminalInput; }
  bool outputIsTerminal() override { return terminalOutput; }
  std::size_t readPiped(std::span<char> buffer) override {
    // Gives what fits and removes it, so repeated calls walk through the text; once it is used up
    // the count is 0, the end of the input.
    const std::size_t count = std::min(buffer.size(), piped.size());
    piped.copy(buffer.data(), count);
    piped.erase(0, count);
    return count;
  }
  void write(std::string_view bytes) override { log.push_back("write " + std::string(bytes)); }
  std::unique_ptr<KeySource> openKeys() override { return std::make_unique<Keys>(*this); }
};

Event key(EditKey kind, std::string character = {}) {
  return {Event::Kind::key, {kind, std::move(character)}};
}
const Event kContinued{Event::Kind::continued};
const Event kQuiet{Event::Kind::quiet};

Event byte(char sent) {
  // The key in the middle is filler, there because the fields are set by position; for this kind
  // Console reads the byte alone.
  return {Event::Kind::byte, {EditKey::enter}, static_cast<unsigned char>(sent)};
}

void show(Console& console, std::string_view text) {
  for (const char c : text)
    console.put(static_cast<std::uint8_t>(c));
}

TEST(Console, MakesTheKeySourceBeforeThePromptGoesOut) {
  FakeDevice device;
  device.events = {key(EditKey::character, "a"), key(EditKey::enter)};
  Console console(device);
  show(console, "Name: ");
  const std::optional<TypedLine> line = console.readLine("", 10);
  ASSERT_TRUE(line.has_value());
  EXPECT_EQ(line->text, "a");
  // The prompt is one write, as it was held until the flush, while the editor's echo bypasses the
  // held bytes: "a" and the CR of Enter are writes of their own.
  EXPECT_EQ(device.log,
            (std::vector<std::string>{"keys", "write Name: ", "write a", "write \r", "end keys"}));
}

TEST(Console, ShowsThePromptLineAndTheTextAgainAfterAContinue) {
  FakeDevice device;
  device.events = {key(EditKey::character, "a"), kContinued, key(EditKey::enter)};
  Console console(device);
  // The CR and LF clear what Console remembers of the current line, so after the continue "Name: "
  // and the typed "a" are shown again, but not "Intro".
  show(console, "Intro\r\nName: ");
  console.readLine("", 10);
  EXPECT_EQ(device.log, (std::vector<std::string>{"keys", "write Intro\r\nName: ", "write a",
                                                  "write \rName: a", "write \r", "end keys"}));
}

// A terminal's bytes become keys, and inside a key's sequence the console waits
// only briefly: Esc and the byte after it are two keys, as is an Esc that
// nothing follows within the wait.
TEST(Console, DecodesATerminalsBytesWaitingBrieflyInsideASequence) {
  using enum KeySource::Wait;
  // The waits are those asked before each event. In the first case the third call comes after Esc,
  // so it is brief; "b" settles the sequence and the fourth is without limit. In the second the
  // quiet event does the same, one call earlier than "b".
  const struct {
    const char* name;
    std::deque<Event> events;
    std::vector<KeySource::Wait> waits;
  } cases[] = {
      {"Esc then a byte",
       {byte('a'), byte('\x1b'), byte('b'), byte('\r')},
       {withoutLimit, withoutLimit, briefly, withoutLimit}},
      {"Esc then the wait",
       {byte('a'), byte('\x1b'), kQuiet, byte('b'), byte('\r')},
       {withoutLimit, withoutLimit, briefly, withoutLimit, withoutLimit}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeDevice device;
    device.events = c.events;
    Console console(device);
    const std::optional<TypedLine> line = console.readLine("", 10);
    ASSERT_TRUE(line.has_value());
    // The Esc key has discarded the "a" typed before it.
    EXPECT_EQ(line->text, "b");
    EXPECT_EQ(device.waits, c.waits);
  }
}

TEST(Console, GivesNothingWhenTheInputIsGoneOrEnded) {
  FakeDevice device;
  device.events = {key(EditKey::character, "a")};
  Console console(device);
  EXPECT_FALSE(console.readLine("", 10).has_value());
  // The first read ended because the script ran dry; this one ends by a key, through the editor's
  // state. Both lose the line.
  device.events = {key(EditKey::endOfInput)};
  EXPECT_FALSE(console.readLine("", 10).has_value());
}

TEST(Console, ReadsPipedLinesAndHoldsTheirEcho) {
  FakeDevice device;
  device.terminalInput = false;
  device.piped = "first\r\nsecond";
  {
    // The inner block ends the console before the device, so that the write made by its destructor
    // can be checked.
    Console console(device);
    show(console, "A: ");
    EXPECT_EQ(console.readLine("", 10)->text, "first");
    show(console, "\nB: ");
    EXPECT_EQ(console.readLine("", 10)->text, "second");
    EXPECT_FALSE(console.readLine("", 10).has_value());
    // The echo "first\r" stays held, is joined by "\nB: " and leaves with it when the second read
    // flushes. The third read finds no line, yet its flush still sends "second\r".
    EXPECT_EQ(device.log,
              (std::vector<std::string>{"write A: ", "write first\r\nB: ", "write second\r"}));
    show(console, "end");
  }
  EXPECT_EQ(device.log.back(), "write end");
}

TEST(Console, SendsOutWhatItHoldsInChunks) {
  FakeDevice device;
  Console console(device);
  // One byte short of the 4096 that trigger a flush, so nothing is out yet; the next byte
  // completes the chunk and is part of it.
  show(console, std::string(4095, 'x'));
  EXPECT_TRUE(device.log.empty());
  show(console, "y");
  ASSERT_EQ(device.log.size(), 1u);
  EXPECT_EQ(device.log[0], "write " + std::string(4095, 'x') + "y");
}

TEST(Console, AsksTheDeviceWhetherTheOutputIsATerminal) {
  FakeDevice device;
  Console console(device);
  EXPECT_TRUE(console.isTerminal());
  // Changed after the console was made: the answer must come from the device at each call, not
  // from a stored copy.
  device.terminalOutput = false;
  EXPECT_FALSE(console.isTerminal());
}

}  // namespace
