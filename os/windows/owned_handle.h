// OwnedHandle: a Windows handle that is closed when its owner ends, by the call
// that closes its kind: the call table's closeHandle for a file, findClose for a
// folder's search. The call must outlive it. `release` hands the handle on to a
// holder that closes it itself.
#pragma once

#include <windows.h>

#include <functional>
#include <utility>

class OwnedHandle {
 public:
  using Closer = std::function<BOOL(HANDLE handle)>;

  // Owns `handle`, which may be INVALID_HANDLE_VALUE (the failure of the call
  // that opened it).
  OwnedHandle(const Closer& close, HANDLE handle) : close_(close), handle_(handle) {}
  OwnedHandle(const OwnedHandle&) = delete;
  OwnedHandle& operator=(const OwnedHandle&) = delete;
  ~OwnedHandle() {
    if (isOpen()) close_(handle_);
  }

  HANDLE get() const { return handle_; }
  bool isOpen() const { return handle_ != INVALID_HANDLE_VALUE; }
  HANDLE release() { return std::exchange(handle_, INVALID_HANDLE_VALUE); }

 private:
  const Closer& close_;
  HANDLE handle_;
};
