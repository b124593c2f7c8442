// Signals held back while the edit file is written, so that a write-back, once
// begun, runs to its end. Whatever arrives meanwhile takes effect right after.
#pragma once

#include <signal.h>

class SignalBlock {
 public:
  enum class Signals {
    // The signals that end a run from outside: SIGINT, SIGTERM, SIGHUP, SIGQUIT.
    ending,
    // Every signal that can be blocked.
    all,
  };

  explicit SignalBlock(Signals signals);
  ~SignalBlock();
  SignalBlock(const SignalBlock&) = delete;
  SignalBlock& operator=(const SignalBlock&) = delete;

 private:
  sigset_t previous_;
};

// SIGXFSZ ignored for the scope, so that a write over the file size limit fails
// with EFBIG, which the program reports, instead of ending the process.
class FileSizeSignalIgnored {
 public:
  FileSizeSignalIgnored();
  ~FileSizeSignalIgnored();
  FileSizeSignalIgnored(const FileSizeSignalIgnored&) = delete;
  FileSizeSignalIgnored& operator=(const FileSizeSignalIgnored&) = delete;

 private:
  struct sigaction previous_;
};
