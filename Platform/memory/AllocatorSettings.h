#pragma once

namespace orvel {

// Sets the C library's allocator up for a program that runs for days and
// handles large pictures now and then: what it frees goes back to the system
// instead of staying in the process. Called once, first thing in main(),
// before any thread starts.
void applyAllocatorSettings();

// While one lives, blocks of any size are cut from the heaps, where what is
// freed serves the next allocations, as the C library does by itself. A GIF
// conversion allocates and frees pictures of megabytes for every frame:
// each mapped on its own and its fresh pages zeroed, as the settings above
// have it, the conversion took 1.3 to 1.6 times as long. Once the last one
// is gone, large blocks are mapped on their own again and what was freed
// goes back to the system, on the thread that lets the last one go, in a
// few milliseconds. Nothing changes in a program that did not apply the
// settings. Any thread.
class LargeBlocksFromTheHeaps {
public:
    LargeBlocksFromTheHeaps();
    ~LargeBlocksFromTheHeaps();

    LargeBlocksFromTheHeaps(const LargeBlocksFromTheHeaps&) = delete;
    LargeBlocksFromTheHeaps& operator=(const LargeBlocksFromTheHeaps&) = delete;
};

} // namespace orvel
