// The difference of two lists of lines in the unified form, with no lines of
// context, as `diff -U0` writes it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// "--- FROM", "+++ TO", then for each run of changed lines a hunk header
// ("@@ -L,N +L,N @@", a count of 1 left out) and the lines of `from` that go,
// after "-", and of `to` that come, after "+", each ended by `lineEnd`. The runs
// are those of a longest common subsequence. Empty when the lists are equal.
std::string unifiedDiff(const std::vector<std::string>& from, const std::vector<std::string>& to,
                        std::string_view fromLabel, std::string_view toLabel,
                        std::string_view lineEnd);
