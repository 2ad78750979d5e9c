/*
 * Trims glibc's heaps, at once or on a background queue where a flag merges waiting requests.
 */
#include "Platform/memory/FreedMemory.h"

#include "Platform/dispatch/SerialQueue.h"

#include <atomic>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace orvel {

void returnFreedMemoryToSystem()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

void returnFreedMemoryToSystemInBackground()
{
    // Never destroyed, so that exiting never waits for it.
    static SerialQueue* queue =
        new SerialQueue(QStringLiteral("com.orvel.FreedMemoryQueue"), SerialQueue::EndingIdleThread{});
    static std::atomic_bool queued = false;
    if (queued.exchange(true))
        return;
    queue->async([] {
        // Cleared before the trim: a request made while it runs queues another, so memory freed
        // meanwhile is not missed.
        queued = false;
        returnFreedMemoryToSystem();
    });
}

} // namespace orvel
