#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <vector>

namespace orvel {

class TesseractReader;

// Ends the text engines that have read nothing for the idle time, and then
// gives their memory back to the system: each started engine holds its
// language models, tens of megabytes, which nobody needs between one
// recognise-text and the next. Short pauses, as between the captures of a
// row, keep the engines warm. Works on a thread of its own; kept for the whole
// run. Any thread.
class IdleEngineRelease {
public:
    using Clock = std::chrono::steady_clock;

    static IdleEngineRelease& shared();

    // Gives the idle time it replaces.
    std::chrono::milliseconds setIdleTime(std::chrono::milliseconds idleTime);
    // The function called, on its thread, after it ended idle engines and
    // gave their memory back when no engine is left started.
    void setAllEndedHandler(void (*handler)());

    // Engines join when they are made and leave before they go.
    void add(TesseractReader& engine);
    void remove(TesseractReader& engine);
    // An engine has ended a reading: its idle time starts now.
    void engineBecameIdle();

private:
    IdleEngineRelease();
    void run();
    // When the engine that has been idle longest is due, if any is.
    std::optional<Clock::time_point> nextRelease() const;

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<TesseractReader*> m_engines;
    std::chrono::milliseconds m_idleTime;
    std::atomic<void (*)()> m_allEndedHandler = nullptr;
};

} // namespace orvel
