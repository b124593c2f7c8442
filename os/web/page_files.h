// PageFiles: the one folder of the program in the browser, held in memory. The
// page puts the files it was given here before a run and takes the files back
// after it, through the functions that page_files.cpp exports to the module's
// script; the system services open, read and replace them.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "os/system.h"

using FileBytes = std::vector<std::uint8_t>;

class PageFiles {
 public:
  // The file of the name: the one of exactly that name, else, matched ignoring
  // case, the single one whose name differs from it only in the case of ASCII
  // letters; null when there is none or more than one.
  FileBytes* find(const std::string& name, NameMatch match);

  // Makes `name` hold `size` zero bytes, in place of any file of that name.
  FileBytes& put(const std::string& name, std::size_t size);

  void remove(const std::string& name) { files_.erase(name); }

 private:
  std::map<std::string, FileBytes> files_;
};

// The folder that the page and the system services share.
PageFiles& pageFiles();
