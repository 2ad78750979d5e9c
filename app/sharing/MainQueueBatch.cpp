/*
 * Gathers work under a mutex. The add that finds the list empty posts a main-queue turn, which
 * takes the whole list and runs it.
 */
#include "app/sharing/MainQueueBatch.h"

#include "Platform/dispatch/MainQueue.h"

#include <mutex>
#include <utility>
#include <vector>

namespace orvel {

struct MainQueueBatch::Waiting {
    std::mutex mutex;
    std::vector<std::function<void()>> work;
};

MainQueueBatch::MainQueueBatch() : m_waiting(std::make_shared<Waiting>()) {}

void MainQueueBatch::add(std::function<void()> work)
{
    {
        const std::lock_guard lock(m_waiting->mutex);
        m_waiting->work.push_back(std::move(work));
        // A turn already waits and will take this with the rest.
        if (m_waiting->work.size() > 1)
            return;
    }
    MainQueue::async([waiting = m_waiting] {
        std::vector<std::function<void()>> turn;
        {
            // The swap empties the list, so the next add posts a new turn. The pieces run after
            // the lock is released, so one may itself call add.
            const std::lock_guard lock(waiting->mutex);
            turn.swap(waiting->work);
        }
        for (const std::function<void()>& piece : turn)
            piece();
    });
}

} // namespace orvel
