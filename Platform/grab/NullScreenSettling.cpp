#include "Platform/grab/NullScreenSettling.h"

#include "Platform/dispatch/MainQueue.h"

namespace orvel {

void NullScreenSettling::whenWindowsLeft(const std::vector<WId>&, Settled settled)
{
    // The queued call holds the flag weakly: a shared pointer would keep it alive after the object
    // is gone.
    MainQueue::async([alive = std::weak_ptr<bool>(m_alive), settled = std::move(settled)] {
        if (!alive.expired())
            settled();
    });
}

} // namespace orvel
