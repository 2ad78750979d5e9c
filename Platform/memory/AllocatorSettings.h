#pragma once

namespace orvel {

// Sets the C library's allocator up for a program that runs for days and
// handles large pictures now and then: what it frees goes back to the system
// instead of staying in the process. Called once, first thing in main(),
// before any thread starts.
void applyAllocatorSettings();

} // namespace orvel
