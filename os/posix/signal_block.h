// Signals held back while the edit file is written, so that a write-back, once
// begun, runs to its end, and signals that would end a write in silence.
#pragma once

#include <signal.h>

// Every signal that can be blocked, held back for the scope: the ones that end
// a run from outside (SIGINT, SIGTERM, SIGHUP, SIGQUIT) and any other whose
// default would end it in the middle of a write in place. Whatever arrives
// meanwhile takes effect right after.
class SignalBlock {
 public:
  SignalBlock();
  ~SignalBlock();
  SignalBlock(const SignalBlock&) = delete;
  SignalBlock& operator=(const SignalBlock&) = delete;

 private:
  sigset_t previous_;
};

// `signal` ignored for the scope: SIGXFSZ, so that a write over the file size
// limit fails with EFBIG, which the program reports, instead of ending the
// process; SIGPIPE, so that output to a closed pipe fails with EPIPE.
class SignalIgnored {
 public:
  explicit SignalIgnored(int signal);
  ~SignalIgnored();
  SignalIgnored(const SignalIgnored&) = delete;
  SignalIgnored& operator=(const SignalIgnored&) = delete;

 private:
  int signal_;
  struct sigaction previous_;
};
