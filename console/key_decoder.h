// KeyDecoder: the bytes that a terminal sends turned into the keys of the
// LineEditor. A pure class: it is given the bytes one by one, and told when the
// short wait that its reader makes inside a sequence has passed without a byte;
// it reads nothing itself and knows no clock.
//
// Bytes become keys: CR and LF are Enter, BS and DEL Backspace, Ctrl-D the end of
// input, and the escape sequences of F1, F3, Right, Up, Left and Del (in the
// forms of xterm, of VT terminals and of the Linux console) those keys; Left
// erases as Backspace does, as the old template editing had it:
//   F1     ESC O P, ESC [ 1 1 ~, ESC [ [ A      Right  ESC [ C
//   F3     ESC O R, ESC [ 1 3 ~, ESC [ [ C      Up     ESC [ A
//   Del    ESC [ 3 ~                           Left   ESC [ D, ESC O D
// Other control bytes and unknown sequences (with every byte of them) are
// dropped. Esc starts a sequence only when "[" or "O" follows it; Esc followed by
// any other byte is the Esc key and then that byte's own key, and an Esc that
// nothing follows within the short wait is the Esc key. A sequence cut short by
// the wait is dropped. Where `utf8`, the bytes of one UTF-8 sequence make one
// character key: a lead byte gathers the continuation bytes that follow it, up
// to the sequence's length; a byte that does not continue it, or the short wait,
// ends the character early, and that byte is then a key of its own. Otherwise
// every byte of 0x20 and above is one character key.
#pragma once

#include <string>
#include <vector>

#include "console/line_editor.h"

class KeyDecoder {
 public:
  explicit KeyDecoder(bool utf8) : utf8_(utf8) {}

  // The keys that `byte` completes, in order: none, one, or two (when it ends an
  // Esc or a character early and is a key of its own too).
  std::vector<Key> feed(unsigned char byte);
  // The short wait has passed with no byte: the keys of what was begun (a lone
  // Esc, a character cut short), or none. Nothing is begun afterwards.
  std::vector<Key> pause();
  // True while a sequence is begun: the reader then waits only briefly for the
  // next byte and calls pause() when none comes.
  bool midSequence() const { return state_ != State::idle; }

 private:
  enum class State {
    idle,
    // After ESC.
    escape,
    // After ESC O.
    ss3,
    // After ESC [, before its first byte.
    csi,
    // After ESC [ [: the Linux console's function keys.
    linuxConsole,
    // After ESC [ and parameter bytes.
    csiParameters,
    // Inside a UTF-8 sequence.
    character,
  };

  // A byte with nothing begun.
  void start(unsigned char byte, std::vector<Key>& keys);
  // The end of a sequence ESC [ parameters final.
  void finishCsi(unsigned char final, std::vector<Key>& keys);

  bool utf8_;
  State state_ = State::idle;
  // The parameter bytes of an ESC [ sequence, or the bytes of a character so far.
  std::string gathered_;
  // The length of the UTF-8 sequence being gathered.
  std::size_t characterLength_ = 0;
};
