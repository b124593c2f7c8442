/*
 * Turns console input records into editing keys. next() reads one record at a time, has keyFor()
 * translate each press and queues the result once per repeat, reading again only when the queue is
 * empty. keyFor() keeps half a surrogate pair between calls, so it must see presses in order.
 */
#include "os/windows/console_keys.h"

#include <string>

#include "os/windows/text.h"

namespace {
constexpr wchar_t kCtrlD = 0x04;
constexpr wchar_t kCtrlZ = 0x1A;
}  // namespace

ConsoleKeys::ConsoleKeys(HANDLE input) : input_(input), codePage_(GetConsoleCP()) {
  if (!GetConsoleMode(input_, &savedMode_)) return;
  modeSet_ = SetConsoleMode(input_, ENABLE_PROCESSED_INPUT);
}

ConsoleKeys::~ConsoleKeys() {
  // Skipped when the constructor could not read or change the mode, as there is then nothing to
  // put back.
  if (modeSet_) SetConsoleMode(input_, savedMode_);
}

std::optional<Key> ConsoleKeys::keyFor(const KEY_EVENT_RECORD& event) {
  switch (event.wVirtualKeyCode) {
    case VK_RETURN:
      return Key{EditKey::enter};
    case VK_BACK:
    case VK_LEFT:  // erases, as the old template editing had it
      return Key{EditKey::erase};
    case VK_ESCAPE:
      return Key{EditKey::escape};
    case VK_F1:
    case VK_RIGHT:
      return Key{EditKey::copyOne};
    case VK_F3:
    case VK_UP:
      return Key{EditKey::copyRest};
    case VK_DELETE:
      return Key{EditKey::skipOne};
    default:
      break;
  }
  const wchar_t c = event.uChar.UnicodeChar;
  if (c == kCtrlD || c == kCtrlZ) return Key{EditKey::endOfInput};
  // Must follow the Ctrl-D and Ctrl-Z test, as both lie below 0x20; 0, from keys without a
  // character, is dropped here too.
  if (c < 0x20) return std::nullopt;
  if (IS_HIGH_SURROGATE(c)) {
    highSurrogate_ = c;
    return std::nullopt;
  }
  std::wstring character;
  // U+1F600 comes as D83D, then DE00, and is joined here; a high half followed by anything else is
  // discarded.
  if (IS_LOW_SURROGATE(c) && highSurrogate_ != 0) character += highSurrogate_;
  highSurrogate_ = 0;
  character += c;
  return Key{EditKey::character, narrow(character, codePage_)};
}

// A console gives whole keys, never bytes to decode: every wait is the same.
KeySource::Event ConsoleKeys::next(Wait) {
  while (repeated_.empty()) {
    INPUT_RECORD record;
    DWORD count = 0;
    if (!ReadConsoleInputW(input_, &record, 1, &count)) return {Event::Kind::inputGone};
    if (count == 0 || record.EventType != KEY_EVENT || !record.Event.KeyEvent.bKeyDown) continue;
    if (const std::optional<Key> key = keyFor(record.Event.KeyEvent)) {
      // A count of 0 still gives one key.
      repeated_.assign(std::max<WORD>(record.Event.KeyEvent.wRepeatCount, 1), *key);
    }
  }
  Event event{Event::Kind::key, std::move(repeated_.front())};
  repeated_.pop_front();
  return event;
}
