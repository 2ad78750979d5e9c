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

} // namespace

void applyAllocatorSettings()
{
#if defined(__GLIBC__)
    // Left to itself, the allocator raises the size from which it maps blocks
    // on their own to that of the largest block freed so far: after the first
    // capture, the next pictures would be cut from the heap, and the pages
    // around the small blocks allocated meanwhile would keep them there.
    // The number of per-thread heaps stays the allocator's own: recognition and
    // encoding threads allocate at once, and fewer heaps would make them wait.
    mallopt(M_MMAP_THRESHOLD, kOwnMappingFrom);
#endif
}

} // namespace orvel
