#include "app/library/ocr/tesseract/IdleEngineRelease.h"

#include "app/library/ocr/tesseract/TesseractReader.h"

#include "Platform/dispatch/MainQueue.h"
#include "Platform/dispatch/UnawaitedWork.h"
#include "Platform/memory/FreedMemory.h"

#include <algorithm>
#include <thread>
#include <utility>

namespace orvel {

namespace {

// Long enough that recognising the text of one capture after another finds
// the engines warm.
constexpr std::chrono::milliseconds kDefaultIdleTime = std::chrono::seconds(30);

} // namespace

IdleEngineRelease& IdleEngineRelease::shared()
{
    // Never destroyed: engines of threads that end at exit still leave it.
    static IdleEngineRelease* release = new IdleEngineRelease;
    return *release;
}

IdleEngineRelease::IdleEngineRelease()
    : m_idleTime(kDefaultIdleTime)
{
    // A thread takes the scheduling of the thread that starts it, and one at
    // idle priority can never rise again. The first engine is often made by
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

void IdleEngineRelease::setAllEndedHandler(void (*handler)())
{
    m_allEndedHandler = handler;
}

void IdleEngineRelease::add(TesseractReader& engine)
{
    std::lock_guard lock(m_mutex);
    m_engines.push_back(&engine);
}

void IdleEngineRelease::remove(TesseractReader& engine)
{
    std::lock_guard lock(m_mutex);
    std::erase(m_engines, &engine);
}

void IdleEngineRelease::engineBecameIdle()
{
    std::lock_guard lock(m_mutex);
    m_changed.notify_one();
}

std::optional<IdleEngineRelease::Clock::time_point> IdleEngineRelease::nextRelease() const
{
    std::optional<Clock::time_point> next;
    for (const TesseractReader* engine : m_engines) {
        if (const std::optional<Clock::time_point> since = engine->idleSince())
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
        // Ending engines while the process exits would be Tesseract's work
        // under its own static objects' destruction.
        const UnawaitedWork release;
        if (!release.mayRun())
            return;
        const Clock::time_point idleBefore = Clock::now() - m_idleTime;
        bool released = false;
        for (TesseractReader* engine : m_engines)
            released = engine->endIfIdleSince(idleBefore) || released;
        if (released) {
            lock.unlock();
            returnFreedMemoryToSystem();
            if (void (*allEnded)() = m_allEndedHandler.load(); allEnded && TesseractReader::startedCount() == 0)
                allEnded();
            lock.lock();
        }
    }
}

} // namespace orvel
