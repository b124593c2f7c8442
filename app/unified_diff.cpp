/*
 * Fills a table of common subsequence lengths from the ends of both lists, then walks it from the
 * start, skipping equal lines and gathering each run of unequal ones into a hunk. Time and memory
 * grow with the product of the two lengths, so it suits short lists.
 */
#include "app/unified_diff.h"

namespace {

// "L,N" of a hunk: a range of no lines is named by the line before it.
std::string range(std::size_t start, std::size_t count) {
  // `start` counts from 0: at 3, one line gives "4", two give "4,2" and none gives "3,0".
  const std::size_t line = count == 0 ? start : start + 1;
  if (count == 1) return std::to_string(line);
  return std::to_string(line) + "," + std::to_string(count);
}

}  // namespace

std::string unifiedDiff(const std::vector<std::string>& from, const std::vector<std::string>& to,
                        std::string_view fromLabel, std::string_view toLabel,
                        std::string_view lineEnd) {
  const std::size_t n = from.size(), m = to.size();
  // common[i][j]: the longest common subsequence of from[i..] and to[j..].
  std::vector<std::vector<std::size_t>> common(n + 1, std::vector<std::size_t>(m + 1, 0));
  // Backwards, since each cell needs those after it; the extra last row and column stay 0.
  for (std::size_t i = n; i-- > 0;) {
    for (std::size_t j = m; j-- > 0;) {
      common[i][j] = from[i] == to[j] ? common[i + 1][j + 1] + 1
                                      : std::max(common[i + 1][j], common[i][j + 1]);
    }
  }
  std::string hunks;
  std::size_t i = 0, j = 0;
  while (i < n || j < m) {
    if (i < n && j < m && from[i] == to[j]) {
      ++i, ++j;
      continue;
    }
    const std::size_t fromStart = i, toStart = j;
    std::string removed, added;
    while ((i < n || j < m) && !(i < n && j < m && from[i] == to[j])) {
      // On a tie the line of `from` goes first.
      if (j == m || (i < n && common[i + 1][j] >= common[i][j + 1])) {
        removed += "-" + from[i++] + std::string(lineEnd);
      } else {
        added += "+" + to[j++] + std::string(lineEnd);
      }
    }
    hunks += "@@ -" + range(fromStart, i - fromStart) + " +" + range(toStart, j - toStart) + " @@" +
             std::string(lineEnd) + removed + added;
  }
  if (hunks.empty()) return {};
  return "--- " + std::string(fromLabel) + std::string(lineEnd) + "+++ " + std::string(toLabel) +
         std::string(lineEnd) + hunks;
}
