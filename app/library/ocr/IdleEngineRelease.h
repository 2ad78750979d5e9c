#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <vector>

namespace orvel {

class WorkerTextReader;

// Ends the text engines' worker processes that have read nothing for the idle
// time: each holds its language models, tens of megabytes, which nobody needs
// between one recognise-text and the next. Short pauses, as between the
// captures of a row, keep the engines warm. Works on a thread of its own; kept
// for the whole run. Any thread.
class IdleEngineRelease {
public:
    using Clock = std::chrono::steady_clock;

    // Long enough that recognising the text of one capture after another
    // finds the engines warm.
    static constexpr std::chrono::milliseconds defaultIdleTime = std::chrono::seconds(30);

    static IdleEngineRelease& shared();

    // Gives the idle time it replaces.
    std::chrono::milliseconds setIdleTime(std::chrono::milliseconds idleTime);
    // The function called, on its thread, after it ended idle engines and
    // gave their memory back when no engine is left started; gives the one it
    // replaces.
    using AllEndedHandler = void();
    AllEndedHandler* setAllEndedHandler(AllEndedHandler* handler);

    // How many engines the readers' workers have started now.
    int startedEngines() const;

    // Readers join when they are made and leave before they go.
    void add(WorkerTextReader& reader);
    void remove(WorkerTextReader& reader);
    // A reader has ended a reading: its idle time starts now.
    void readerBecameIdle();

private:
    IdleEngineRelease();
    void run();
    // When the reader that has been idle longest is due, if any is.
    std::optional<Clock::time_point> nextRelease() const;
    // The engines started, with the mutex held.
    int countStarted() const;

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<WorkerTextReader*> m_readers;
    std::chrono::milliseconds m_idleTime;
    std::atomic<AllEndedHandler*> m_allEndedHandler = nullptr;
};

} // namespace orvel
