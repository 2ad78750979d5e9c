#pragma once

#include "app/recording/RecordingOptions.h"
#include "app/recording/ScreencastEventsHandler.h"

#include <QObject>
#include <QPointer>
#include <QRectF>

#include <vector>

namespace orvel {

// The recording of a selection, with its weak list of event handlers. This
// build has no screen recorder: a start fails at once, so recordingState()
// stays notRecording, and pause and resume have nothing to act on.
class UnavailableScreencastScene final {
public:
    ScreenRecorderState recordingState() const { return ScreenRecorderState::notRecording; }

    // Held weakly: a handler that is gone is skipped.
    template<class Handler>
    void addEventsHandler(Handler* handler)
    {
        m_handlers.push_back({handler, handler});
    }

    // Reports screencastDidFailToStart() to every handler, on the main thread.
    void startRecording(const QRectF& rect);
    void stopRecording();
    void pause();
    void resume();

    // How many times the recording was paused and resumed; for tests.
    int pauseCount() const { return m_pauseCount; }
    int resumeCount() const { return m_resumeCount; }

private:
    struct WeakHandler {
        QPointer<QObject> object;
        ScreencastEventsHandler* handler;
    };

    std::vector<WeakHandler> m_handlers;
    int m_pauseCount = 0;
    int m_resumeCount = 0;
};

} // namespace orvel
