#include "os/posix/mapped_windows.h"

#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <atomic>

namespace {

// The windows mapped now, as the handler sees them: [begin, end) in whole pages,
// 0 where a slot is free. The handler can reach nothing but these statics.
struct GuardedRange {
  std::atomic<std::uintptr_t> begin{0};
  std::atomic<std::uintptr_t> end{0};
};
std::array<GuardedRange, 8> g_guarded;
std::uintptr_t g_pageSize = 0;
struct sigaction g_previousHandler = {};

void zeroPagesPastTheCut(int, siginfo_t* info, void*) {
  const auto at = reinterpret_cast<std::uintptr_t>(info->si_addr);
  for (const GuardedRange& range : g_guarded) {
    const std::uintptr_t begin = range.begin.load();
    const std::uintptr_t end = range.end.load();
    if (begin == 0 || at < begin || at >= end) continue;
    const std::uintptr_t page = at - at % g_pageSize;
    if (mmap(reinterpret_cast<void*>(page), end - page, PROT_READ,
             MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) != MAP_FAILED)
      return;
  }
  // Not a window's: the fault comes again, to the handler from before.
  sigaction(SIGBUS, &g_previousHandler, nullptr);
}

void installGuard() {
  static const bool installed = [] {
    g_pageSize = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    struct sigaction guard = {};
    guard.sa_sigaction = zeroPagesPastTheCut;
    guard.sa_flags = SA_SIGINFO;
    sigemptyset(&guard.sa_mask);
    sigaction(SIGBUS, &guard, &g_previousHandler);
    return true;
  }();
  (void)installed;
}

std::uintptr_t roundedUp(std::uintptr_t length) {
  return (length + g_pageSize - 1) / g_pageSize * g_pageSize;
}

void guard(std::uintptr_t begin, std::size_t length) {
  for (GuardedRange& range : g_guarded) {
    std::uintptr_t free = 0;
    if (range.end.load() != 0 || !range.begin.compare_exchange_strong(free, begin)) continue;
    range.end.store(begin + roundedUp(length));
    return;
  }
  // More windows than slots: one beyond them is mapped unguarded.
}

void unguard(std::uintptr_t begin) {
  for (GuardedRange& range : g_guarded) {
    if (range.begin.load() != begin) continue;
    range.end.store(0);
    range.begin.store(0);
    return;
  }
}

}  // namespace

CallResult<MappedWindow> mapFileWindow(const OsCalls& calls, int fd, std::uint64_t offset,
                                       std::size_t size) {
  installGuard();
  const std::uint64_t start = offset - offset % g_pageSize;
  const std::size_t length = size + static_cast<std::size_t>(offset - start);
  int flags = MAP_PRIVATE;
#ifdef MAP_POPULATE
  // The window's pages are made present at once, not a fault each.
  flags |= MAP_POPULATE;
#endif
  errno = 0;
  void* mapped = calls.mmap(nullptr, length, PROT_READ, flags, fd, static_cast<off_t>(start));
  if (mapped == MAP_FAILED) return {{}, lastError()};
  const auto base = reinterpret_cast<std::uintptr_t>(mapped);
  guard(base, length);
  return {{static_cast<const std::uint8_t*>(mapped) + (offset - start), size, base}, 0};
}

void unmapFileWindow(const OsCalls& calls, const MappedWindow& window) {
  unguard(window.mapping);
  const std::size_t length =
      window.size +
      static_cast<std::size_t>(reinterpret_cast<std::uintptr_t>(window.bytes) - window.mapping);
  calls.munmap(reinterpret_cast<void*>(window.mapping), length);
}
