#pragma once

namespace orvel {

// Gives the pages of memory freed so far back to the system. The C library
// keeps what a program frees for its next allocations, on the heap of each
// thread that allocated it, so after a large release (the frozen screen of a
// capture, the thumbnails of a list, a text engine's models) the resident size
// would stay where it was. Takes a few milliseconds on a large heap. Any thread.
void returnFreedMemoryToSystem();

// The same on a thread of its own, so that the caller does not wait; calls
// made while one is queued are one. Any thread.
void returnFreedMemoryToSystemInBackground();

} // namespace orvel
