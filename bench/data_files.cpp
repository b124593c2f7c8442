/*
 * Builds the table of benchmark data files, each with its size, its reference, its number of
 * rounds and a function that writes it. The writers pass pieces to the caller's `put`: repeatLine
 * makes one block of about a megabyte and hands it over again and again, and longLine uses it with
 * a one-byte line. So memory stays small whatever the size of the file, as long as `put` does not
 * keep the pieces.
 */
#include "bench/data_files.h"

#include <algorithm>

namespace {

using Put = std::function<void(std::string_view)>;

constexpr std::uint64_t kMegabyte = 1'000'000;
constexpr std::uint64_t kGigabyte = 1'000'000'000;

// `line` `count` times, handed over about a megabyte at a time.
void repeatLine(const Put& put, std::string_view line, std::uint64_t count) {
  // `line` must not be empty, as its size divides here. Lines of 40 bytes make pieces of 25,000; a
  // line longer than a megabyte still gets one per piece.
  const std::uint64_t perPiece = std::max<std::uint64_t>(1, kMegabyte / line.size());
  std::string piece;
  for (std::uint64_t i = 0; i < perPiece; ++i)
    piece += line;
  // The last piece is cut to the lines still due: 10,000,000 lines of 7 bytes take 70 pieces of
  // 142,857 lines and one of 10.
  for (std::uint64_t done = 0; done < count; done += perPiece)
    put(std::string_view(piece).substr(0, std::min(perPiece, count - done) * line.size()));
}

// `start`, then `length` bytes of x, then `end`.
void longLine(const Put& put, std::string_view start, std::uint64_t length, std::string_view end) {
  put(start);
  repeatLine(put, "x", length);
  put(end);
}

// Forty bytes with its line end, LF or CR LF.
constexpr std::string_view kComment = "; a comment line that the reader skips.\n";
constexpr std::string_view kDosComment = "; a comment line that the reader skips\r\n";
// The sizes in the table are worked out as 40 bytes a line, so a changed text must keep that
// length.
static_assert(kComment.size() == 40 && kDosComment.size() == 40);
constexpr std::string_view kShortComment = "; c  x\n";

// 100 setting lines of every value kind, each followed by blanks and `length`
// bytes of text.
auto hundredLongSettingLines(std::uint64_t length) {
  // `length` is captured by value, because the function is kept in the table and runs long after
  // this call has returned.
  return [length](const Put& put) {
    const std::string_view starts[] = {
        "tab = 8 ", "insert = 1 ", "bcolor = &1f ", "wwrap = 80 ",
        "fkname =Help  Save  Load  Find  Next  Mark  Copy  Move  Undo  Quit  "};
    // Five starts in turn, so each kind of setting comes 20 times.
    for (int i = 0; i < 100; ++i)
      longLine(put, starts[i % std::size(starts)], length, "\n");
  };
}

const std::vector<std::string> kCheck = {"--check", "SET.DAT"};

}  // namespace

const std::vector<DataFileCase>& dataFileCases() {
  // Built on the first call and kept to the program's end, so callers may hold references to its
  // cases. The rounds go down as the files grow, from 41 for 36 bytes to 5 for a gigabyte. For the
  // long lines, `bytes` counts only the filler and leaves out the few bytes of each start and line
  // end.
  static const std::vector<DataFileCase> cases = {
      {"small run (4 setting lines)",
       36,
       Reference::smallRunProgram,
       41,
       {},
       [](const Put& put) { put("tab = 8\ninsert = 1\nf1 =dir^M\nsf1 =x\n"); }},
      {"1,000,000 comment lines, CR LF",
       40 * kMegabyte,
       Reference::lineCount,
       21,
       {},
       [](const Put& put) { repeatLine(put, kDosComment, 1'000'000); }},
      {"1,000,000 comment lines, LF",
       40 * kMegabyte,
       Reference::lineCount,
       21,
       {},
       [](const Put& put) { repeatLine(put, kComment, 1'000'000); }},
      {"10,000,000 short comment lines",
       10'000'000 * kShortComment.size(),
       Reference::lineCount,
       11,
       {},
       [](const Put& put) { repeatLine(put, kShortComment, 10'000'000); }},
      {"--check, 10,000,000 short lines", 10'000'000 * kShortComment.size(), Reference::lineCount,
       11, kCheck, [](const Put& put) { repeatLine(put, kShortComment, 10'000'000); }},
      {"--check, 100 lines of 2 MB", 100 * 2 * kMegabyte, Reference::lineCount, 11, kCheck,
       hundredLongSettingLines(2 * kMegabyte)},
      {"1 GB of comment lines",
       kGigabyte,
       Reference::lineCount,
       5,
       {},
       [](const Put& put) { repeatLine(put, kComment, kGigabyte / kComment.size()); }},
      {"one line of 200 MB",
       200 * kMegabyte,
       Reference::lineCount,
       11,
       {},
       [](const Put& put) { longLine(put, "f1 =", 200 * kMegabyte, "\n"); }},
      {"1 GB without a line end",
       kGigabyte,
       Reference::lineCount,
       5,
       {},
       [](const Put& put) { longLine(put, "tab = 6 ", kGigabyte, ""); }},
      {"100 setting lines of 10 MB",
       100 * 10 * kMegabyte,
       Reference::lineCount,
       5,
       {},
       hundredLongSettingLines(10 * kMegabyte)},
  };
  return cases;
}
