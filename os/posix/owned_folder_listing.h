// OwnedFolderListing: an open listing of a folder's entries (a DIR stream), closed
// through the call table when its owner ends. The table must outlive it.
#pragma once

#include <utility>

#include "os/posix/os_calls.h"

class OwnedFolderListing {
 public:
  // Owns `listing`, which may be null (the failure of the call that opened it).
  OwnedFolderListing(const OsCalls& calls, DIR* listing) : calls_(calls), listing_(listing) {}
  OwnedFolderListing(const OwnedFolderListing&) = delete;
  OwnedFolderListing& operator=(const OwnedFolderListing&) = delete;
  ~OwnedFolderListing() {
    if (listing_ != nullptr) calls_.closedir(listing_);
  }

  bool isOpen() const { return listing_ != nullptr; }
  // The next entry, or null after the last.
  dirent* next() const { return calls_.readdir(listing_); }

 private:
  const OsCalls& calls_;
  DIR* listing_;
};
