#include "Platform/memory/AllocatorSettings.h"

#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace orvel {

namespace {

// Blocks from this size on (a screen's picture is megabytes) are mapped on
// their own and unmapped when freed.
constexpr int kOwnMappingFrom = 1024 * 1024;
// The heaps all threads share. Without a limit, the allocator gives each new
// thread a heap of its own (up to eight per processor core), and the pages
// around the few blocks still alive in each stay with the process.
constexpr int kHeaps = 2;

} // namespace

void applyAllocatorSettings()
{
#if defined(__GLIBC__)
    // Left to itself, the allocator raises the size from which it maps blocks
    // on their own to that of the largest block freed so far: after the first
    // capture, the next pictures would be cut from the heap, and the pages
    // around the small blocks allocated meanwhile would keep them there.
    mallopt(M_MMAP_THRESHOLD, kOwnMappingFrom);
    mallopt(M_ARENA_MAX, kHeaps);
#endif
}

} // namespace orvel
