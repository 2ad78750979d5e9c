#pragma once

namespace orvel {

// Lowers the calling thread, and no other, to background priority: the
// lowest nice level, so it takes a sliver of the processor while others want
// it, and the disks only when nothing else wants them. Meant for threads that
// do background work for the whole run; a thread cannot rise again without
// privileges.
void lowerCurrentThreadToBackgroundPriority();

// Whether the calling thread runs below normal processor priority: lowered
// as above, or niced.
bool isCurrentThreadAtBackgroundPriority();

} // namespace orvel
