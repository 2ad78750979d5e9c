/*
 * Carries one recording from the request to its reported end. start has a manager assembled and
 * becomes its events handler; the events then go to the handlers, and the outcome to the output as
 * well. stop, pause and resume are queued on the main thread. A failed start and a finish free the
 * scene for the next recording before the outcome is told, while a capture that stopped by itself
 * is first aborted.
 */
#include "app/recording/ScreencastScene.h"

#include "app/core/utilities/LatencyMarks.h"

#include "Platform/dispatch/MainQueue.h"

#include <QPointer>
#include <QUrl>

namespace orvel {

ScreencastScene::ScreencastScene(ScreenRecordingManagerAssembler assembler, QObject* parent)
    : QObject(parent), m_assembler(std::move(assembler))
{
}

ScreencastScene::~ScreencastScene() = default;

void ScreencastScene::start(const RecordingOptions& options, const std::vector<Handlers::Listener>& handlers,
    MouseHighligtherView* clickHighlighter)
{
    assertMainThread("ScreencastScene::start");
    if (m_underway)
        return;
    // Set before assembling, as the handlers are: the x11grab recorder is assembled within the
    // call, so events can arrive before assemble returns.
    m_underway = true;
    m_handlers.setDelegates(handlers);
    m_assembler.assemble(options, clickHighlighter,
        [this, alive = std::weak_ptr<bool>(m_alive)](Result<std::unique_ptr<ScreenRecordingManager>, RecordingError> assembled) {
            if (alive.expired())
                return;
            if (assembled.isFailure()) {
                // No manager was made, so the handlers hear this failed start without a
                // screencastWillStart before it.
                screencastDidFailToStart(assembled.error());
                return;
            }
            m_recordingManager = std::move(assembled).value();
            // Has to come before the start, which announces screencastWillStart from inside the
            // call.
            m_recordingManager->setEventsHandler(this);
            m_recordingManager->start();
        });
}

void ScreencastScene::stop()
{
    later([this] {
        // Looked up when the work runs, not when the stop is asked for: the recording may have
        // ended in between.
        if (m_recordingManager)
            m_recordingManager->stop();
    });
}

void ScreencastScene::pause()
{
    later([this] {
        if (m_recordingManager)
            m_recordingManager->pause();
    });
}

void ScreencastScene::resume()
{
    later([this] {
        if (m_recordingManager)
            m_recordingManager->resume();
    });
}

ScreenRecorderState ScreencastScene::recordingState() const
{
    return m_recordingManager ? m_recordingManager->recorder().state() : ScreenRecorderState::notRecording;
}

void ScreencastScene::screencastWillStart(const QRectF& rect)
{
    m_handlers.invoke([&rect](ScreencastEventsHandler& handler) { handler.screencastWillStart(rect); });
}

void ScreencastScene::screencastDidFailToStart(const RecordingError& error)
{
    // Comes first, so that a handler or the output told of the failure finds isUnderway false and
    // recordingState at notRecording.
    endRecording();
    m_handlers.invoke([&error](ScreencastEventsHandler& handler) { handler.screencastDidFailToStart(error); });
    failToOutput(error);
}

void ScreencastScene::screencastDidStart()
{
    // Marked before the handlers run, so that their work does not delay the mark.
    LatencyMarks::mark(LatencyMarks::recordingStarted);
    m_handlers.invoke([](ScreencastEventsHandler& handler) { handler.screencastDidStart(); });
}

void ScreencastScene::screencastWillStop()
{
    m_handlers.invoke([](ScreencastEventsHandler& handler) { handler.screencastWillStop(); });
}

void ScreencastScene::screencastDidFinish(QScreen* screen, const RecordingResult& result)
{
    endRecording();
    if (result.isFailure()) {
        // A handler that does not override this event hears screencastDidFinish with an empty URL
        // and skipUpload true, where a finished movie passes false.
        m_handlers.invoke([&result](ScreencastEventsHandler& handler) { handler.screencastDidFailToFinish(result.error()); });
        failToOutput(result.error());
        return;
    }
    const QUrl movie = QUrl::fromLocalFile(result.value());
    m_handlers.invoke([&movie](ScreencastEventsHandler& handler) { handler.screencastDidFinish(movie, false); });
    if (ScreencastSceneOutput* output = m_output.get())
        output->screencastSceneDidFinish(result.value(), screen);
}

void ScreencastScene::screencastDidPause()
{
    m_handlers.invoke([](ScreencastEventsHandler& handler) { handler.screencastDidPause(); });
}

void ScreencastScene::screencastDidResume()
{
    m_handlers.invoke([](ScreencastEventsHandler& handler) { handler.screencastDidResume(); });
}

void ScreencastScene::screencastDidStop(const RecordingError& error)
{
    // The report may come from inside one of the recorder's calls, so the abort waits a turn. If
    // the recording has ended by then, there is nothing to abort and the stop is only reported.
    later([this, error] {
        if (!m_recordingManager) {
            reportStop(error);
            return;
        }
        m_recordingManager->abort([scene = QPointer<ScreencastScene>(this), aborted = m_recordingManager.get(), error] {
            if (!scene)
                return;
            // The address is only compared, not followed. If the recording ended before this
            // completion ran, the scene may already hold the manager of the next one, which must
            // not be ended here.
            if (scene->m_recordingManager.get() == aborted)
                scene->endRecording();
            scene->reportStop(error);
        });
    });
}

void ScreencastScene::reportStop(const RecordingError& error)
{
    m_handlers.invoke([&error](ScreencastEventsHandler& handler) { handler.screencastDidStop(ErrorValue(error)); });
    failToOutput(error);
}

void ScreencastScene::endRecording()
{
    // Cleared even without a manager, as after a failed assembly; otherwise later starts would be
    // ignored.
    m_underway = false;
    if (!m_recordingManager)
        return;
    // The recorder may be reporting from inside one of its own calls: the
    // manager, and the recorder with it, go once that call has returned.
    m_recordingManager->setEventsHandler(nullptr);
    // The move leaves m_recordingManager null at once, while the closure keeps the manager until
    // the queue has run and dropped it. The shared pointer makes the closure copyable, which
    // holding a unique pointer would not.
    MainQueue::async([dropped = std::shared_ptr<ScreenRecordingManager>(std::move(m_recordingManager))] {});
}

void ScreencastScene::failToOutput(const RecordingError& error) const
{
    if (ScreencastSceneOutput* output = m_output.get())
        output->screencastSceneDidFail(error);
}

void ScreencastScene::later(std::function<void()> work)
{
    MainQueue::async([scene = QPointer<ScreencastScene>(this), work = std::move(work)] {
        // The work captures the scene as a plain pointer, so this check is what keeps it from
        // running once the scene is destroyed.
        if (scene)
            work();
    });
}

} // namespace orvel
