// Signals held back while the edit file is written, so that a write-back, once
// begun, runs to its end. Whatever arrives meanwhile takes effect right after.
#pragma once

#include <signal.h>

class SignalBlock {
 public:
  // The signals that end a run from outside: SIGINT, SIGTERM, SIGHUP, SIGQUIT.
  static SignalBlock endingSignals();
  // Every signal that can be blocked.
  static SignalBlock allSignals();

  ~SignalBlock();
  SignalBlock(const SignalBlock&) = delete;
  SignalBlock& operator=(const SignalBlock&) = delete;

 private:
  explicit SignalBlock(const sigset_t& blocked);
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
