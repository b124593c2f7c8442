// Tables of test cases: a case named for the test it makes and for what a
// failure shows.
#pragma once

#include <ostream>
#include <string>

// The first member of a named case: `struct ReadCase : NamedCase { ... }`,
// written as `ReadCase{"Name", ...}`.
struct NamedCase {
  const char* name;
  friend std::ostream& operator<<(std::ostream& os, const NamedCase& c) { return os << c.name; }
};

// Names each test of INSTANTIATE_TEST_SUITE_P by its case.
inline constexpr auto kCaseName = [](const auto& info) { return std::string(info.param.name); };
