#include "os/web/page_files.h"

#include <emscripten/emscripten.h>

#include "os/text/ascii_case.h"

SharedFile PageFiles::find(const std::string& name, NameMatch nameMatch) {
  if (const auto exact = files_.find(name); exact != files_.end()) return exact->second;
  if (nameMatch == NameMatch::exact) return nullptr;
  SharedFile match;
  for (auto& [fileName, file] : files_) {
    if (!text::equalButForAsciiCase(fileName, name)) continue;
    // Two names that differ only in case, neither exactly the one asked for.
    if (match != nullptr) return nullptr;
    match = file;
  }
  return match;
}

FileBytes& PageFiles::put(const std::string& name, std::size_t size) {
  SharedFile& file = files_[name];
  file = std::make_shared<PageFile>(PageFile{FileBytes(size, 0), nextIdentity_++});
  return file->bytes;
}

bool PageFiles::rename(const std::string& from, const std::string& to) {
  const auto found = files_.find(from);
  if (found == files_.end()) return false;
  SharedFile file = found->second;
  files_.erase(found);
  files_[to] = std::move(file);
  return true;
}

std::vector<std::string> PageFiles::names() const {
  std::vector<std::string> names;
  for (const auto& [name, file] : files_)
    names.push_back(name);
  return names;
}

PageFiles& pageFiles() {
  static PageFiles files;
  return files;
}

// The page's door to the folder. Names are UTF-8 strings; bytes are handed over
// in the module's memory, at the addresses these functions give.
extern "C" {

// Makes `name` a file of `size` bytes and returns where the page writes them.
EMSCRIPTEN_KEEPALIVE std::uint8_t* customizer_put_file(const char* name, std::size_t size) {
  return pageFiles().put(name, size).data();
}

// The size of the file `name`, or -1 when there is none.
EMSCRIPTEN_KEEPALIVE long customizer_file_size(const char* name) {
  const SharedFile file = pageFiles().find(name, NameMatch::exact);
  return file == nullptr ? -1 : static_cast<long>(file->bytes.size());
}

// Where the bytes of the file `name` are, valid until the next run or put.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* customizer_file_bytes(const char* name) {
  const SharedFile file = pageFiles().find(name, NameMatch::exact);
  return file == nullptr ? nullptr : file->bytes.data();
}

EMSCRIPTEN_KEEPALIVE void customizer_remove_file(const char* name) {
  pageFiles().remove(name);
}
}
