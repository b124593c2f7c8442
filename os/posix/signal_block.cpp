/*
 * Each class saves the signal state it replaces and puts exactly that back at its end, so scopes
 * must end in reverse order of their making.
 */
#include "os/posix/signal_block.h"

SignalBlock::SignalBlock() {
  sigset_t blocked;
  sigfillset(&blocked);
  sigprocmask(SIG_BLOCK, &blocked, &previous_);
}

SignalBlock::~SignalBlock() {
  sigprocmask(SIG_SETMASK, &previous_, nullptr);
}

SignalIgnored::SignalIgnored(int signal) : signal_(signal) {
  struct sigaction ignore = {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(signal_, &ignore, &previous_);
}

SignalIgnored::~SignalIgnored() {
  sigaction(signal_, &previous_, nullptr);
}
