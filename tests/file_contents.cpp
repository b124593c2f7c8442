/*
 * Moves whole files in binary mode, so that CR LF and zero bytes pass through unchanged.
 */
#include "tests/file_contents.h"

#include <fstream>
#include <sstream>

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream contents;
  contents << in.rdbuf();
  return contents.str();
}

void writeFile(const std::filesystem::path& path, const std::string& contents) {
  std::ofstream(path, std::ios::binary) << contents;
}
