// The replaced global operator new and delete, compiled apart from the code that
// allocates: inlined there, the free below would meet a pointer that the compiler
// knows a new returned, and it would warn of a mismatched pair.
#include "bench/counted_heap.h"

#include <cstdlib>
#include <new>

namespace {
std::size_t g_heapInUse = 0;
std::size_t g_heapPeak = 0;
}  // namespace

std::size_t heapInUse() {
  return g_heapInUse;
}

std::size_t heapPeak() {
  return g_heapPeak;
}

void resetHeapPeak() {
  g_heapPeak = g_heapInUse;
}

// Each block carries its size before it, so that a delete without one knows it.
void* operator new(std::size_t size) {
  void* block = std::malloc(size + sizeof(std::max_align_t));
  if (block == nullptr) throw std::bad_alloc();
  *static_cast<std::size_t*>(block) = size;
  g_heapInUse += size;
  if (g_heapInUse > g_heapPeak) g_heapPeak = g_heapInUse;
  return static_cast<char*>(block) + sizeof(std::max_align_t);
}

void operator delete(void* pointer) noexcept {
  if (pointer == nullptr) return;
  void* block = static_cast<char*>(pointer) - sizeof(std::max_align_t);
  g_heapInUse -= *static_cast<std::size_t*>(block);
  std::free(block);
}

void operator delete(void* pointer, std::size_t) noexcept {
  operator delete(pointer);
}
