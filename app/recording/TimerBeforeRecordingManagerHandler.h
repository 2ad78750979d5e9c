#pragma once

namespace orvel {

enum class TimerBeforeRecordingResult { expired, cancelled };

// The countdown before a recording: its start, each second and its end.
class TimerBeforeRecordingManagerHandler {
public:
    virtual ~TimerBeforeRecordingManagerHandler() = default;

    virtual void timerBeforeRecordingWillStart(int seconds) = 0;
    virtual void timerBeforeRecordingDidTick(int /*secondsLeft*/) {}
    virtual void timerBeforeRecordingDidFinish(TimerBeforeRecordingResult /*result*/) {}
};

} // namespace orvel
