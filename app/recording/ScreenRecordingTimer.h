#pragma once

#include "app/recording/ScreencastEventsHandler.h"

#include "OrvelShared/foundation/concurrency/CountingTimer.h"

#include <QObject>

#include <memory>

namespace orvel {

class ScreenRecordingManagerTimerPresenter;

// Counts the recorded time of one recording, pauses left out, and shows it
// as minutes and seconds from the moment the recording runs until it ends.
// Main thread.
class ScreenRecordingTimer final : public QObject, public ScreencastEventsHandler {
    Q_OBJECT

public:
    explicit ScreenRecordingTimer(std::shared_ptr<ScreenRecordingManagerTimerPresenter> timerPresenter);
    ScreenRecordingTimer(std::shared_ptr<ScreenRecordingManagerTimerPresenter> timerPresenter,
                         CountingTimer::Factory makeTimer);
    ~ScreenRecordingTimer() override;

    // The seconds recorded so far; 0 before the recording is prepared.
    int elapsedSeconds() const;

    void screencastWillStart(const QRectF& rect) override;
    void screencastDidFailToStart(const ErrorValue& error) override;
    void screencastDidStart() override;
    void screencastDidFinish(const QUrl& url, bool skipUpload) override;
    void screencastDidPause() override;
    void screencastDidResume() override;
    void screencastDidStop(const std::optional<ErrorValue>& error) override;

private:
    void updateTime();
    void end();

    CountingTimer::Factory m_makeTimer;
    std::unique_ptr<CountingTimer> m_durationTimer;
    std::shared_ptr<ScreenRecordingManagerTimerPresenter> m_timerPresenter;
};

} // namespace orvel
