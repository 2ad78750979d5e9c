#include "app/library/ocr/BackgroundReadingPause.h"

#include <algorithm>
#include <csignal>

namespace orvel {

BackgroundReadingPause& BackgroundReadingPause::shared()
{
    // Never destroyed: the index's queues may still start and end a worker
    // while the program's end destroys its statics.
    static auto* pause = new BackgroundReadingPause;
    return *pause;
}

void BackgroundReadingPause::setPaused(bool paused)
{
    // The workers are signalled with the mutex held, so that none is reaped,
    // and its number given to another process, meanwhile.
    const std::lock_guard held(m_mutex);
    if (m_paused == paused)
        return;
    m_paused = paused;
    for (const pid_t worker : m_workers)
        kill(worker, paused ? SIGSTOP : SIGCONT);
}

void BackgroundReadingPause::add(pid_t worker)
{
    const std::lock_guard held(m_mutex);
    m_workers.push_back(worker);
    if (m_paused)
        kill(worker, SIGSTOP);
}

void BackgroundReadingPause::remove(pid_t worker)
{
    const std::lock_guard held(m_mutex);
    std::erase(m_workers, worker);
}

} // namespace orvel
