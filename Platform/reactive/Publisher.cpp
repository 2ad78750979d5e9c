/*
 * Queues work on the main thread; a zero or negative delay takes the queue without a timer.
 */
#include "Platform/reactive/Publisher.h"

#include "Platform/dispatch/MainQueue.h"

namespace orvel::detail {

void scheduleOnMain(std::chrono::milliseconds delay, std::function<void()> work)
{
    if (delay.count() <= 0)
        MainQueue::async(std::move(work));
    else
        MainQueue::asyncAfter(delay, std::move(work));
}

} // namespace orvel::detail
