#pragma once

#include "Platform/dispatch/MainQueue.h"
#include "Platform/testing/EventLoop.h"

namespace orvel::testing {

// Lets the main event loop run until everything queued before now has run:
// what happens in one turn is over.
inline void finishMainTurn()
{
    bool reached = false;
    MainQueue::async([&reached] { reached = true; });
    processEventsUntil([&reached] { return reached; });
}

} // namespace orvel::testing
