#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <signal.h>
#include <sys/types.h>

namespace orvel::testing {

// Holds another process still (a sound server that hands nothing over while
// held), as a stuck server would, until it goes out of scope or, at the
// latest, the bound has passed: a call that waits for the process then
// returns once the bound lets it go, and says so, where a wall-clock limit
// on the call would fail on a slow machine. Any thread.
// A process id that names no one process (0 is the caller's own process
// group, a negative one a whole group or every process) is held not at all,
// as is one that can't be stopped: the test fails there, rather than
// stopping itself or others.
class HeldProcess {
public:
    HeldProcess(pid_t process, std::chrono::milliseconds bound) : m_process(process)
    {
        m_held = m_process > 0 && ::kill(m_process, SIGSTOP) == 0;
        if (!m_held) {
            ADD_FAILURE() << "process " << m_process << " can't be held";
            return;
        }
        m_bound = std::thread([this, bound] {
            std::unique_lock lock(m_mutex);
            if (!m_ended.wait_for(lock, bound, [this] { return m_releasing; }))
                m_releasedByTheBound = true;
            ::kill(m_process, SIGCONT);
        });
    }
    ~HeldProcess()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_releasing = true;
        }
        m_ended.notify_all();
        if (m_bound.joinable())
            m_bound.join();
    }
    HeldProcess(const HeldProcess&) = delete;
    HeldProcess& operator=(const HeldProcess&) = delete;

    // Whether the process was stopped.
    bool isHeld() const { return m_held; }

    // Whether the bound passed while the process was held: whatever waited
    // for it waited that long.
    bool releasedByTheBound() const
    {
        const std::lock_guard lock(m_mutex);
        return m_releasedByTheBound;
    }

private:
    const pid_t m_process;
    bool m_held = false;
    mutable std::mutex m_mutex;
    std::condition_variable m_ended;
    bool m_releasing = false;
    bool m_releasedByTheBound = false;
    std::thread m_bound;
};

} // namespace orvel::testing
