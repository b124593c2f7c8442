// Whole files read and written as bytes, for tests on a real file system.
#pragma once

#include <filesystem>
#include <string>

std::string readFile(const std::filesystem::path& path);
void writeFile(const std::filesystem::path& path, const std::string& contents);
