#pragma once

#include "app/recording/AnyScreenRecorder.h"
#include "app/recording/ScreenBeforeRecording.h"

#include <memory>

namespace orvel {

// Drives one recorder for the screencast scene and turns the recorder's
// reports into the scene's events. Main thread only.
class ScreenRecordingManager final : private ScreenRecorderDelegate {
public:
    // The events of one recording as the scene hears them.
    class EventsHandler {
    public:
        virtual ~EventsHandler() = default;

        virtual void screencastWillStart(const QRectF& rect) = 0;
        virtual void screencastDidFailToStart(const RecordingError& error) = 0;
        virtual void screencastDidStart() = 0;
        virtual void screencastWillStop() = 0;
        virtual void screencastDidFinish(QScreen* screen, const RecordingResult& result) = 0;
        virtual void screencastDidPause() = 0;
        virtual void screencastDidResume() = 0;
        virtual void screencastDidStop(const RecordingError& error) = 0;
    };

    explicit ScreenRecordingManager(std::unique_ptr<AnyScreenRecorder> recorder);
    ~ScreenRecordingManager() override;

    ScreenRecordingManager(const ScreenRecordingManager&) = delete;
    ScreenRecordingManager& operator=(const ScreenRecordingManager&) = delete;

    // Not owned; null sends the events nowhere.
    void setEventsHandler(EventsHandler* handler) { m_eventsHandler = handler; }
    const AnyScreenRecorder& recorder() const { return *m_recorder; }

    // Announces the start, then starts the recorder once the screen shows
    // what the announcement changed; a start failure comes back as an event.
    void start();
    // Only while the recorder records: announces the stop, then stops it.
    void stop();
    // After the capture stopped by itself: announces the stop, then aborts
    // the recorder; the completion runs once the recorder is done.
    void abort(std::function<void()> completion);
    void pause();
    void resume();

private:
    void screenRecorderDidFailToStart(AnyScreenRecorder& recorder, const RecordingError& error) override;
    void screenRecorderDidStop(AnyScreenRecorder& recorder, const RecordingError& error) override;
    void screenRecorderDidStart(AnyScreenRecorder& recorder) override;
    void screenRecorderDidFinish(AnyScreenRecorder& recorder, const RecordingResult& result) override;
    void screenRecorderDidPause(AnyScreenRecorder& recorder) override;
    void screenRecorderDidResume(AnyScreenRecorder& recorder) override;

    EventsHandler* eventsHandlerFor(const char* report) const;

    std::unique_ptr<AnyScreenRecorder> m_recorder;
    EventsHandler* m_eventsHandler = nullptr;
    // From the announcement of the start until the screen shows its changes.
    std::unique_ptr<ScreenBeforeRecording> m_screenBeforeRecording;
    // Tells a late start completion that the manager is gone.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace orvel
