#include "Platform/memory/AllocatorSettings.h"

#include <cstdlib>
#include <mutex>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace orvel {

namespace {

// Blocks from this size on (a screen's picture is megabytes) are mapped on
// their own and unmapped when freed.
constexpr int kOwnMappingFrom = 1024 * 1024;
// The heaps all threads share, the main one included. Left alone, the
// allocator gives each thread that allocates while the others do a heap of its
// own, up to eight per processor core, and a program that runs encoders,
// filter graphs and text engines on threads that come and go ends up with
// dozens, each keeping the pages of its free top and of the few blocks still
// alive in it: the pages of such a top are never given back by a trim.
constexpr int kHeaps = 4;
// The largest size the C library maps blocks from when left to itself.
constexpr int kLibraryMappingFrom = 32 * 1024 * 1024;

std::mutex settingsMutex;
bool settingsApplied = false;
int heapsForLargeBlocks = 0;

} // namespace

void applyAllocatorSettings()
{
#if defined(__GLIBC__)
    // Left to itself, the allocator raises the size from which it maps blocks
    // on their own to that of the largest block freed so far: after the first
    // capture, the next pictures would be cut from the heap, and the pages
    // around the small blocks allocated meanwhile would keep them there.
    mallopt(M_MMAP_THRESHOLD, kOwnMappingFrom);
    // Encoding and recognition threads allocate their large buffers once and
    // take their small blocks from caches of their own: with four heaps they
    // measured no slower than with one each, and one or two kept no less.
    mallopt(M_ARENA_MAX, kHeaps);
    const std::lock_guard lock(settingsMutex);
    settingsApplied = true;
#endif
}

LargeBlocksFromTheHeaps::LargeBlocksFromTheHeaps()
{
#if defined(__GLIBC__)
    const std::lock_guard lock(settingsMutex);
    if (settingsApplied && heapsForLargeBlocks++ == 0)
        mallopt(M_MMAP_THRESHOLD, kLibraryMappingFrom);
#endif
}

LargeBlocksFromTheHeaps::~LargeBlocksFromTheHeaps()
{
#if defined(__GLIBC__)
    const std::lock_guard lock(settingsMutex);
    if (!settingsApplied || --heapsForLargeBlocks > 0)
        return;
    mallopt(M_MMAP_THRESHOLD, kOwnMappingFrom);
    malloc_trim(0);
#endif
}

} // namespace orvel
