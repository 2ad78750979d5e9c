#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace orvel {

// Counts work that must reach the service before the program ends, such as
// the requests that take back an unfinished upload, so that an ending queue
// can wait for it, up to a bound. Any thread.
class WorkInFlight {
public:
    void enter()
    {
        const std::lock_guard lock(m_mutex);
        ++m_count;
    }

    void leave()
    {
        {
            const std::lock_guard lock(m_mutex);
            --m_count;
        }
        m_idle.notify_all();
    }

    // Counts work until the last copy of what it returns goes: work whose
    // end would be told by a callback that is dropped unrun ends with it.
    static std::shared_ptr<void> hold(std::shared_ptr<WorkInFlight> work)
    {
        work->enter();
        return std::shared_ptr<void>(nullptr, [work](void*) { work->leave(); });
    }

    // Whether all of it ended within the bound; returns as soon as it did.
    bool waitUntilIdle(std::chrono::milliseconds bound)
    {
        std::unique_lock lock(m_mutex);
        return m_idle.wait_for(lock, bound, [this] { return m_count == 0; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_idle;
    int m_count = 0;
};

} // namespace orvel
