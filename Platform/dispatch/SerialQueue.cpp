#include "Platform/dispatch/SerialQueue.h"

#include <QCoreApplication>

#include <pthread.h>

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

// Starts the queues' threads. A thread takes the scheduling of the thread that
// starts it, and one at background priority can never rise again: a queue
// given its first work, or its first since its idle thread ended, by a thread
// of the text index would run all its later work at the index's priority.
// Made with the first queue's thread, before any thread was lowered (those
// are queues' threads too), it starts them all at the program's priority.
// Never destroyed: queues in statics still start threads while the program
// ends.
SerialQueue& threadStarter()
{
    static SerialQueue* starter = new SerialQueue(QStringLiteral("com.orvel.QueueThreadStarter"));
    return *starter;
}

// Names the thread by the last part of its queue's label, as far as the 15
// bytes a thread's name may have, for the tools that list threads.
void nameCurrentThread(const QString& label)
{
    const QByteArray name = label.section(QLatin1Char('.'), -1).toUtf8().left(15);
    pthread_setname_np(pthread_self(), name.constData());
}
}

SerialQueue::SerialQueue(QString label) : m_label(std::move(label)) {}

SerialQueue::SerialQueue(QString label, EndingIdleThread endingIdleThread)
    : m_label(std::move(label)), m_endingIdleThread(std::move(endingIdleThread))
{
}

SerialQueue::~SerialQueue()
{
    {
        ApplicationQueues& registry = applicationQueues();
        const std::lock_guard lock(registry.mutex);
        std::erase(registry.queues, this);
    }
    std::thread thread;
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        thread = std::move(m_thread);
    }
    m_condition.notify_one();
    if (thread.joinable())
        thread.join();
}

void SerialQueue::async(std::function<void()> work)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_ended)
            return;
        m_work.push_back(std::move(work));
        if (!m_thread.joinable())
            m_thread = startThread();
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
    std::thread thread;
    {
        std::lock_guard lock(m_mutex);
        m_ended = true;
        m_stopping = true;
        m_work.clear();
        // Called on the queue itself, the item running is the caller: the
        // thread ends after it and the destructor joins it.
        if (!isCurrent())
            thread = std::move(m_thread);
    }
    m_condition.notify_one();
    if (thread.joinable())
        thread.join();
}

bool SerialQueue::isCurrent() const
{
    return t_currentQueue == this;
}

QString SerialQueue::currentLabel()
{
    return t_currentQueue ? t_currentQueue->label() : QString();
}

std::thread SerialQueue::startThread()
{
    SerialQueue& starter = threadStarter();
    if (this == &starter)
        return std::thread([this] { run(); });
    return starter.sync([this] { return std::thread([this] { run(); }); });
}

bool SerialQueue::waitForWork(std::unique_lock<std::mutex>& lock)
{
    const auto hasWork = [this] { return m_stopping || !m_work.empty(); };
    if (!m_endingIdleThread) {
        m_condition.wait(lock, hasWork);
        return !m_work.empty();
    }
    if (m_condition.wait_for(lock, m_endingIdleThread->idleFor, hasWork))
        return !m_work.empty();
    // Idle: the thread leaves the queue, which touches nothing of it once the
    // lock is let go, and the next item starts another.
    m_thread.detach();
    return false;
}

void SerialQueue::run()
{
    t_currentQueue = this;
    nameCurrentThread(m_label);
    if (m_endingIdleThread && m_endingIdleThread->setUp)
        m_endingIdleThread->setUp();
    for (;;) {
        std::function<void()> work;
        {
            std::unique_lock lock(m_mutex);
            if (!waitForWork(lock))
                break;
            work = std::move(m_work.front());
            m_work.pop_front();
        }
        work();
    }
    t_currentQueue = nullptr;
}

} // namespace orvel
