// OwnedDescriptor: a POSIX descriptor that is closed, through the call table,
// when its owner ends. The table must outlive it. `release` hands the
// descriptor on to a holder that closes it itself; `close` closes it at once,
// for a caller that wants the outcome (a close can report a failed write).
#pragma once

#include <utility>

#include "os/posix/os_calls.h"

class OwnedDescriptor {
 public:
  // Owns `fd`, which may be -1 (the failure of the call that opened it).
  OwnedDescriptor(const OsCalls& calls, int fd) : calls_(&calls), fd_(fd) {}
  OwnedDescriptor(OwnedDescriptor&& other) noexcept
      : calls_(other.calls_), fd_(std::exchange(other.fd_, -1)) {}
  // Closes the descriptor owned so far and takes over `other`'s.
  OwnedDescriptor& operator=(OwnedDescriptor&& other) noexcept {
    if (this != &other) {
      close();
      calls_ = other.calls_;
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  ~OwnedDescriptor() { close(); }

  int get() const { return fd_; }
  bool isOpen() const { return fd_ >= 0; }
  int release() { return std::exchange(fd_, -1); }
  // 0, or the error number of the close; 0 when nothing was open.
  int close() {
    if (fd_ < 0) return 0;
    errno = 0;
    return calls_->close(std::exchange(fd_, -1)) == 0 ? 0 : lastError();
  }

 private:
  const OsCalls* calls_;
  int fd_ = -1;
};
