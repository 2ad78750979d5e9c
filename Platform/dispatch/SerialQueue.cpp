#include "Platform/dispatch/SerialQueue.h"

namespace orvel {

namespace {
thread_local const SerialQueue* t_currentQueue = nullptr;
}

SerialQueue::SerialQueue(QString label) : m_label(std::move(label)) {}

SerialQueue::~SerialQueue()
{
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
        m_work.push_back(std::move(work));
        if (!m_thread.joinable())
            m_thread = std::thread([this] { run(); });
    }
    m_condition.notify_one();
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
