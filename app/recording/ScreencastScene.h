#pragma once

#include "app/core/utilities/MulticastDelegate.h"
#include "app/core/utilities/WeakDelegate.h"
#include "app/recording/ScreenRecordingManagerAssembler.h"
#include "app/recording/ScreencastEventsHandler.h"
#include "app/recording/ScreencastSceneOutput.h"

#include <QObject>

#include <memory>
#include <vector>

namespace orvel {

// Runs one recording at a time for the capture scene: assembles the
// recording manager, drives it, and spreads every event of the recording to
// the handlers given at the start, in their order, then to the output. Main
// thread only; the outcome of every operation arrives as events.
class ScreencastScene final : public QObject, private ScreenRecordingManager::EventsHandler {
public:
    using Handlers = MulticastDelegate<ScreencastEventsHandler>;

    explicit ScreencastScene(ScreenRecordingManagerAssembler assembler, QObject* parent = nullptr);
    ~ScreencastScene() override;

    // Held weakly.
    template<class Output>
    void setOutput(Output* output)
    {
        m_output.set(output);
    }

    // The handlers, held weakly, replace those of the previous recording.
    // One recording at a time: while one is underway, a start is ignored,
    // lest the recording still finishing its movie lose it.
    void start(const RecordingOptions& options, const std::vector<Handlers::Listener>& handlers,
        MouseHighligtherView* clickHighlighter);
    // These return at once and act one turn of the event loop later.
    void stop();
    void pause();
    void resume();

    // The recorder's state while a recording exists, else notRecording.
    ScreenRecorderState recordingState() const;
    // From the start until the recording's end has been told (its failed
    // start, its finish, or its stop by itself): a recording stopped and
    // still finishing its movie is underway.
    bool isUnderway() const { return m_underway; }

private:
    void screencastWillStart(const QRectF& rect) override;
    void screencastDidFailToStart(const RecordingError& error) override;
    void screencastDidStart() override;
    void screencastWillStop() override;
    void screencastDidFinish(QScreen* screen, const RecordingResult& result) override;
    void screencastDidPause() override;
    void screencastDidResume() override;
    void screencastDidStop(const RecordingError& error) override;

    void failToOutput(const RecordingError& error) const;
    void reportStop(const RecordingError& error);
    // The recording is over: the next one may start.
    void endRecording();
    // Runs the work on the main thread one turn later, unless the scene is gone by then.
    void later(std::function<void()> work);

    ScreenRecordingManagerAssembler m_assembler;
    std::unique_ptr<ScreenRecordingManager> m_recordingManager;
    bool m_underway = false;
    Handlers m_handlers;
    WeakDelegate<ScreencastSceneOutput> m_output;
    // Tells a late assembly that the scene is gone.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace orvel
