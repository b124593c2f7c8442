#include "os/web/page_files.h"

#include <emscripten/emscripten.h>

#include "text/ascii_case.h"

FileBytes* PageFiles::find(const std::string& name, NameMatch nameMatch) {
  if (const auto exact = files_.find(name); exact != files_.end()) return &exact->second;
  if (nameMatch == NameMatch::exact) return nullptr;
  FileBytes* match = nullptr;
  for (auto& [fileName, bytes] : files_) {
    if (!text::equalButForAsciiCase(fileName, name)) continue;
    // Two names that differ only in case, neither exactly the one asked for.
    if (match != nullptr) return nullptr;
    match = &bytes;
  }
  return match;
}

FileBytes& PageFiles::put(const std::string& name, std::size_t size) {
  FileBytes& bytes = files_[name];
  bytes.assign(size, 0);
  return bytes;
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
  const FileBytes* bytes = pageFiles().find(name, NameMatch::exact);
  return bytes == nullptr ? -1 : static_cast<long>(bytes->size());
}

// Where the bytes of the file `name` are, valid until the next run or put.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* customizer_file_bytes(const char* name) {
  const FileBytes* bytes = pageFiles().find(name, NameMatch::exact);
  return bytes == nullptr ? nullptr : bytes->data();
}

EMSCRIPTEN_KEEPALIVE void customizer_remove_file(const char* name) {
  pageFiles().remove(name);
}
}
