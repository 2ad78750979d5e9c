#pragma once

#include <QString>

namespace orvel {

// Where the recorded time shows while a recording runs. Main thread.
class ScreenRecordingManagerTimerPresenter {
public:
    virtual ~ScreenRecordingManagerTimerPresenter() = default;

    virtual void showTime(const QString& text) = 0;
    // The recording is paused at the time: shown so that it reads as stopped.
    virtual void showPaused(const QString& text) = 0;
    // The recording is over: the time goes.
    virtual void reset() = 0;
};

} // namespace orvel
