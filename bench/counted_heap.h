// The heap that the benchmark's program holds, counted by its own global
// operator new and delete (counted_heap.cpp): the bytes in use and the most in
// use since the peak was last set back.
#pragma once

#include <cstddef>

// The bytes allocated with operator new and not yet deleted.
std::size_t heapInUse();
// The most bytes in use at once since the last resetHeapPeak().
std::size_t heapPeak();
// Starts the peak again from the bytes in use now.
void resetHeapPeak();
