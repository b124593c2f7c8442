/*
 * Turns terminal bytes into editor keys with a state machine that takes one byte per step. feed
 * sets the state back to idle before it looks at the byte, so a sequence goes on only where a
 * branch sets a state again, and an unknown one is dropped by doing nothing. start handles a byte
 * with nothing begun, and also one that has just ended an Esc or a character early. pause settles
 * what is still open when no byte follows.
 */
#include "console/key_decoder.h"

#include <utility>

#include "os/text/utf8.h"

namespace {
constexpr unsigned char kEscape = 0x1B;

// Digits and the signs : ; < = > ? count as parameters; another byte ends the sequence.
bool isCsiParameter(unsigned char byte) {
  return byte >= 0x30 && byte <= 0x3F;
}
}  // namespace

void KeyDecoder::start(unsigned char byte, std::vector<Key>& keys) {
  switch (byte) {
    case '\r':
    case '\n':
      keys.push_back({EditKey::enter});
      return;
    case 0x08:
    case 0x7F:
      keys.push_back({EditKey::erase});
      return;
    case 0x04:
      keys.push_back({EditKey::endOfInput});
      return;
    case kEscape:
      state_ = State::escape;
      return;
    default:
      break;
  }
  // Enter, Backspace, Ctrl-D and Esc were taken above, so the control bytes left here give no key.
  if (byte < 0x20) return;
  const std::size_t length = utf8_ ? text::utf8SequenceLength(byte) : 1;
  if (length == 1) {
    keys.push_back({EditKey::character, std::string(1, static_cast<char>(byte))});
    return;
  }
  // assign replaces whatever an earlier sequence or a moved-out character left behind. With E2 the
  // length is 3, so two more bytes are awaited.
  gathered_.assign(1, static_cast<char>(byte));
  characterLength_ = length;
  state_ = State::character;
}

// Parameters must match exactly: ESC [ C is a key, but ESC [ 1 C matches no line and adds nothing.
void KeyDecoder::finishCsi(unsigned char final, std::vector<Key>& keys) {
  const std::string& parameters = gathered_;
  if (final == 'C' && parameters.empty()) keys.push_back({EditKey::copyOne});
  if (final == 'A' && parameters.empty()) keys.push_back({EditKey::copyRest});
  if (final == 'D' && parameters.empty()) keys.push_back({EditKey::erase});
  if (final == '~' && parameters == "11") keys.push_back({EditKey::copyOne});
  if (final == '~' && parameters == "13") keys.push_back({EditKey::copyRest});
  if (final == '~' && parameters == "3") keys.push_back({EditKey::skipOne});
}

std::vector<Key> KeyDecoder::feed(unsigned char byte) {
  std::vector<Key> keys;
  const State state = std::exchange(state_, State::idle);
  switch (state) {
    case State::idle:
      start(byte, keys);
      break;
    case State::escape:
      if (byte == '[') {
        // Without this, parameters of an earlier sequence would remain and a plain ESC [ C would
        // no longer match.
        gathered_.clear();
        state_ = State::csi;
      } else if (byte == 'O') {
        state_ = State::ss3;
      } else {
        // Not a sequence: the Esc key, and the byte after it is a key of its own.
        keys.push_back({EditKey::escape});
        // May begin something again: in ESC ESC O P the second ESC gives the Esc key and opens the
        // sequence that becomes F1.
        start(byte, keys);
      }
      break;
    case State::ss3:
      if (byte == 'P') keys.push_back({EditKey::copyOne});
      if (byte == 'R') keys.push_back({EditKey::copyRest});
      if (byte == 'D') keys.push_back({EditKey::erase});
      break;
    case State::csi:
      // A second bracket has this meaning only directly after ESC [. After a parameter it is a
      // final byte, so ESC [ 1 [ is dropped and a following A is a character.
      if (byte == '[') {
        state_ = State::linuxConsole;
        break;
      }
      [[fallthrough]];
    case State::csiParameters:
      if (isCsiParameter(byte)) {
        gathered_ += static_cast<char>(byte);
        state_ = State::csiParameters;
      } else {
        finishCsi(byte, keys);
      }
      break;
    case State::linuxConsole:
      if (byte == 'A') keys.push_back({EditKey::copyOne});
      if (byte == 'C') keys.push_back({EditKey::copyRest});
      break;
    case State::character:
      if (!text::isUtf8Continuation(byte)) {
        // The character ends early; the byte is a key of its own.
        keys.push_back({EditKey::character, std::move(gathered_)});
        // Must come after the push above, since a new lead byte overwrites the gathered bytes: C3
        // C3 A9 gives C3 alone, then C3 A9.
        start(byte, keys);
        break;
      }
      gathered_ += static_cast<char>(byte);
      // For E2 82 AC the size is 2 after the second byte, so the state is set again; at 3 the
      // character is complete.
      if (gathered_.size() < characterLength_) {
        state_ = State::character;
      } else {
        keys.push_back({EditKey::character, std::move(gathered_)});
      }
      break;
  }
  return keys;
}

std::vector<Key> KeyDecoder::pause() {
  std::vector<Key> keys;
  switch (std::exchange(state_, State::idle)) {
    case State::escape:
      keys.push_back({EditKey::escape});
      break;
    case State::character:
      // The incomplete bytes are handed on as they are, so nothing typed is lost.
      keys.push_back({EditKey::character, std::move(gathered_)});
      break;
    default:
      // A sequence cut short is dropped.
      break;
  }
  return keys;
}
