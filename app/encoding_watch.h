// EncodingWatch: system services that pass every call on, and look at the bytes
// that reads bring for signs that a file is not plain text. --check reads only
// the data file through it.
#pragma once

#include <string>

#include "os/forwarding_system.h"

class EncodingWatch : public ForwardingSystem {
 public:
  explicit EncodingWatch(SystemServices& system) : ForwardingSystem(system) {}

  // The first bytes read, at most three: enough for a byte-order mark.
  const std::string& start() const { return start_; }
  // Whether any byte read was NUL.
  bool sawNul() const { return sawNul_; }

  SysResult<std::size_t> read(FileHandle file, std::span<std::uint8_t> buffer) override;

 private:
  std::string start_;
  bool sawNul_ = false;
};
