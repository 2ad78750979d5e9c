#pragma once

#include "app/recording/TimerBeforeRecordingManagerHandler.h"

#include "OrvelShared/foundation/concurrency/CountingTimer.h"

#include <functional>
#include <memory>

namespace orvel {

// The countdown before a recording: the seconds left at once and then every
// second down to 0, then the end. Main thread.
class TimerBeforeRecordingManager final {
public:
    using Tick = std::function<void(int secondsLeft)>;
    using Completion = std::function<void(TimerBeforeRecordingResult result)>;

    TimerBeforeRecordingManager();
    explicit TimerBeforeRecordingManager(CountingTimer::Factory makeTimer);
    ~TimerBeforeRecordingManager();

    // Ticks seconds, seconds - 1, ... 0 one second apart and completes as
    // expired right after the 0. A countdown still running is dropped
    // without completing.
    void start(int seconds, Tick tick, Completion completion);

    // Stops the running countdown and completes it as cancelled. A countdown
    // that has already completed is not completed again, so a late Cancel
    // cannot end the recording that the countdown led to.
    void cancel();

    bool isRunning() const { return m_isRunning; }

private:
    void countDown();
    void finish(TimerBeforeRecordingResult result);

    CountingTimer::Factory m_makeTimer;
    std::unique_ptr<CountingTimer> m_easyTimer;
    int m_seconds = 0;
    Tick m_tick;
    Completion m_timerCompletionResult;
    bool m_isRunning = false;
};

} // namespace orvel
