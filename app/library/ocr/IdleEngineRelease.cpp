#include "app/library/ocr/IdleEngineRelease.h"

#include "app/library/ocr/WorkerTextReader.h"

#include "Platform/dispatch/MainQueue.h"
#include "Platform/dispatch/UnawaitedWork.h"
#include "Platform/memory/FreedMemory.h"

#include <algorithm>
#include <thread>
#include <utility>

namespace orvel {

IdleEngineRelease& IdleEngineRelease::shared()
{
    // Never destroyed: readers of threads that end at exit still leave it.
    static IdleEngineRelease* release = new IdleEngineRelease;
    return *release;
}

IdleEngineRelease::IdleEngineRelease()
    : m_idleTime(defaultIdleTime)
{
    // A thread takes the scheduling of the thread that starts it, and one at
    // idle priority can never rise again. The first reader is often made by
    // the index's background thread: started there, this thread would wait
    // behind every busy program and keep idle engines' memory. The main
    // thread runs at normal priority.
    MainQueue::runOnMain([this] { std::thread([this] { run(); }).detach(); });
}

std::chrono::milliseconds IdleEngineRelease::setIdleTime(std::chrono::milliseconds idleTime)
{
    std::lock_guard lock(m_mutex);
    m_changed.notify_one();
    return std::exchange(m_idleTime, idleTime);
}

IdleEngineRelease::AllEndedHandler* IdleEngineRelease::setAllEndedHandler(AllEndedHandler* handler)
{
    return m_allEndedHandler.exchange(handler);
}

int IdleEngineRelease::startedEngines() const
{
    std::lock_guard lock(m_mutex);
    return countStarted();
}

int IdleEngineRelease::countStarted() const
{
    int started = 0;
    for (const WorkerTextReader* reader : m_readers)
        started += reader->startedEngines();
    return started;
}

void IdleEngineRelease::add(WorkerTextReader& reader)
{
    std::lock_guard lock(m_mutex);
    m_readers.push_back(&reader);
}

void IdleEngineRelease::remove(WorkerTextReader& reader)
{
    std::lock_guard lock(m_mutex);
    std::erase(m_readers, &reader);
}

void IdleEngineRelease::readerBecameIdle()
{
    std::lock_guard lock(m_mutex);
    m_changed.notify_one();
}

std::optional<IdleEngineRelease::Clock::time_point> IdleEngineRelease::nextRelease() const
{
    std::optional<Clock::time_point> next;
    for (const WorkerTextReader* reader : m_readers) {
        if (const std::optional<Clock::time_point> since = reader->idleSince())
            next = std::min(next.value_or(Clock::time_point::max()), *since + m_idleTime);
    }
    return next;
}

void IdleEngineRelease::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        const std::optional<Clock::time_point> due = nextRelease();
        if (!due) {
            m_changed.wait(lock);
            continue;
        }
        if (Clock::now() < *due) {
            m_changed.wait_until(lock, *due);
            continue;
        }
        // The exit ends the workers by itself (they end with the thread that
        // started them); what follows an ending would run under the static
        // objects' destruction.
        const UnawaitedWork release;
        if (!release.mayRun())
            return;
        const Clock::time_point idleBefore = Clock::now() - m_idleTime;
        bool released = false;
        for (WorkerTextReader* reader : m_readers)
            released = reader->endIfIdleSince(idleBefore) || released;
        if (released) {
            const int started = countStarted();
            lock.unlock();
            // What the readings left here: the pictures sent, the replies.
            returnFreedMemoryToSystem();
            if (AllEndedHandler* allEnded = m_allEndedHandler.load(); allEnded && started == 0)
                allEnded();
            lock.lock();
        }
    }
}

} // namespace orvel
