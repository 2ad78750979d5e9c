#pragma once

#include <mutex>
#include <vector>

#include <sys/types.h>

namespace orvel {

// Holds the text engine's background worker processes still while the user
// captures, the reading under way too, and lets them go on afterwards: a
// reading at the lowest priority still delays the wake-ups of the threads
// that bring the overlay up on the processor it runs on, and the index can
// wait. Readings the user asked for run at normal priority and are never
// held. Kept for the whole run; any thread.
class BackgroundReadingPause {
public:
    static BackgroundReadingPause& shared();

    void setPaused(bool paused);

    // A worker started at background priority joins when it has started, and
    // is held at once while paused; it leaves before it is ended and reaped.
    void add(pid_t worker);
    void remove(pid_t worker);

private:
    BackgroundReadingPause() = default;

    std::mutex m_mutex;
    bool m_paused = false;
    std::vector<pid_t> m_workers;
};

} // namespace orvel
