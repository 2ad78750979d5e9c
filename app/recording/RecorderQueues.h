#pragma once

#include "Platform/dispatch/MainQueue.h"
#include "Platform/dispatch/SerialQueue.h"

#include <functional>
#include <memory>

namespace orvel {

// Where the recorders open their files, devices and sound server
// connections, all of which can wait: never the main thread.
SerialQueue& recorderPreparationQueue();

// The main queue as seen by an object that may be gone by the time its work
// gets there: the work of an owner that is gone is dropped. Owned by that
// object, which lives and dies on the main thread.
class GuardedMainQueue {
public:
    // Posts for the owner from any thread, also once the owner is gone.
    class Handle {
    public:
        void async(std::function<void()> work) const
        {
            MainQueue::async([alive = m_alive, work = std::move(work)] {
                if (!alive.expired())
                    work();
            });
        }

    private:
        friend class GuardedMainQueue;
        explicit Handle(std::weak_ptr<const bool> alive) : m_alive(std::move(alive)) {}

        std::weak_ptr<const bool> m_alive;
    };

    GuardedMainQueue() = default;
    GuardedMainQueue(const GuardedMainQueue&) = delete;
    GuardedMainQueue& operator=(const GuardedMainQueue&) = delete;

    Handle handle() const { return Handle(m_alive); }
    void async(std::function<void()> work) const { handle().async(std::move(work)); }

private:
    std::shared_ptr<const bool> m_alive = std::make_shared<const bool>(true);
};

} // namespace orvel
