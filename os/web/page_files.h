// PageFiles: the one folder of the program in the browser, held in memory. The
// page puts the files it was given here before a run and takes the files back
// after it, through the functions that page_files.cpp exports to the module's
// script; the system services open, read and replace them.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "os/system.h"

using FileBytes = std::vector<std::uint8_t>;

// A file of the folder: its bytes, and a number no other file has.
struct PageFile {
  FileBytes bytes;
  std::uint64_t identity = 0;
};

// Files are shared with the handles open on them, which keep a file that its
// name no longer holds.
using SharedFile = std::shared_ptr<PageFile>;

class PageFiles {
 public:
  // The file of the name: the one of exactly that name, else, matched ignoring
  // case, the single one whose name differs from it only in the case of ASCII
  // letters; null when there is none or more than one.
  SharedFile find(const std::string& name, NameMatch match);

  // Makes `name` hold a new file of `size` zero bytes, in place of any file of
  // that name.
  FileBytes& put(const std::string& name, std::size_t size);

  // Gives the file of `from` the name `to`, in place of any file of that name.
  // False when `from` holds none.
  bool rename(const std::string& from, const std::string& to);

  void remove(const std::string& name) { files_.erase(name); }

  std::vector<std::string> names() const;

 private:
  std::map<std::string, SharedFile> files_;
  std::uint64_t nextIdentity_ = 1;
};

// The folder that the page and the system services share.
PageFiles& pageFiles();
