#include "os/posix/signal_block.h"

#include <initializer_list>

SignalBlock::SignalBlock(Signals signals) {
  sigset_t blocked;
  if (signals == Signals::all) {
    sigfillset(&blocked);
  } else {
    sigemptyset(&blocked);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
      sigaddset(&blocked, signal);
  }
  sigprocmask(SIG_BLOCK, &blocked, &previous_);
}

SignalBlock::~SignalBlock() {
  sigprocmask(SIG_SETMASK, &previous_, nullptr);
}

FileSizeSignalIgnored::FileSizeSignalIgnored() {
  struct sigaction ignore = {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGXFSZ, &ignore, &previous_);
}

FileSizeSignalIgnored::~FileSizeSignalIgnored() {
  sigaction(SIGXFSZ, &previous_, nullptr);
}
