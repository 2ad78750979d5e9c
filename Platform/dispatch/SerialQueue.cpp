#include "Platform/dispatch/SerialQueue.h"

#include <QCoreApplication>

#include <algorithm>
#include <utility>
#include <vector>

namespace orvel {

namespace {
thread_local const SerialQueue* t_currentQueue = nullptr;

// The queues that end when the application object is destroyed.
struct ApplicationQueues {
    std::mutex mutex;
    std::vector<SerialQueue*> queues;
    bool routineAdded = false;
};

ApplicationQueues& applicationQueues()
{
    static ApplicationQueues* queues = new ApplicationQueues;
    return *queues;
}
}

SerialQueue::SerialQueue(QString label) : m_label(std::move(label)) {}

SerialQueue::~SerialQueue()
{
    {
        ApplicationQueues& registry = applicationQueues();
        const std::lock_guard lock(registry.mutex);
        std::erase(registry.queues, this);
    }
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_condition.notify_one();
    if (m_thread.joinable())
        m_thread.join();
}

void SerialQueue::async(std::function<void()> work)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_ended)
            return;
        m_work.push_back(std::move(work));
        if (!m_thread.joinable())
            m_thread = std::thread([this] { run(); });
    }
    m_condition.notify_one();
}

void SerialQueue::endWithTheApplication()
{
    ApplicationQueues& registry = applicationQueues();
    const std::lock_guard lock(registry.mutex);
    registry.queues.push_back(this);
    // Qt calls its post routines from the application object's destructor,
    // while Qt and the modules loaded into it are still whole.
    if (!std::exchange(registry.routineAdded, true))
        qAddPostRoutine(&SerialQueue::endApplicationQueues);
}

void SerialQueue::endApplicationQueues()
{
    std::vector<SerialQueue*> queues;
    {
        ApplicationQueues& registry = applicationQueues();
        const std::lock_guard lock(registry.mutex);
        queues = std::move(registry.queues);
        registry.queues.clear();
        registry.routineAdded = false;
    }
    for (SerialQueue* queue : queues)
        queue->end();
}

void SerialQueue::end()
{
    {
        std::lock_guard lock(m_mutex);
        m_ended = true;
        m_stopping = true;
        m_work.clear();
    }
    m_condition.notify_one();
    if (m_thread.joinable() && !isCurrent())
        m_thread.join();
}

bool SerialQueue::isCurrent() const
{
    return t_currentQueue == this;
}

QString SerialQueue::currentLabel()
{
    return t_currentQueue ? t_currentQueue->label() : QString();
}

void SerialQueue::run()
{
    t_currentQueue = this;
    for (;;) {
        std::function<void()> work;
        {
            std::unique_lock lock(m_mutex);
            m_condition.wait(lock, [this] { return m_stopping || !m_work.empty(); });
            if (m_work.empty())
                break;
            work = std::move(m_work.front());
            m_work.pop_front();
        }
        work();
    }
    t_currentQueue = nullptr;
}

} // namespace orvel
