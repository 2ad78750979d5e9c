/*
 * Stands between the scene and one recorder: commands go down to the recorder, and its delegate
 * reports come back up as events. A start is announced first, then waits for the screen to settle,
 * and only then reaches the recorder; stop and abort are announced before they are passed on.
 * While the events handler is null, reports are dropped but commands still reach the recorder.
 */
#include "app/recording/ScreenRecordingManager.h"

#include "Platform/dispatch/MainQueue.h"

namespace orvel {

ScreenRecordingManager::ScreenRecordingManager(std::unique_ptr<AnyScreenRecorder> recorder)
    : m_recorder(std::move(recorder))
{
}

ScreenRecordingManager::~ScreenRecordingManager()
{
    // The recorder is destroyed after this body and could still report while it shuts down; by
    // then the manager must no longer be its delegate.
    m_recorder->setDelegate(nullptr);
}

void ScreenRecordingManager::start()
{
    assertMainThread("ScreenRecordingManager::start");
    // The handlers clear the way for the recording; its first frame is
    // taken once the display server shows the screen without what they took
    // away, not a moment before.
    m_screenBeforeRecording = std::make_unique<ScreenBeforeRecording>();
    // whenSettled is asked only after this call returns, so what the handlers change during it
    // falls between making the object above and the wait.
    if (m_eventsHandler)
        m_eventsHandler->screencastWillStart(m_recorder->selectionRectangle());
    m_recorder->setDelegate(this);
    m_screenBeforeRecording->whenSettled([this] {
        m_screenBeforeRecording.reset();
        // m_alive is the last member, so it is destroyed before the recorder: a completion run
        // while the recorder is going finds it expired and touches nothing. A success is not told
        // here but by screenRecorderDidStart.
        m_recorder->start([this, alive = std::weak_ptr<bool>(m_alive)](const std::optional<RecordingError>& failure) {
            if (failure && !alive.expired() && m_eventsHandler)
                m_eventsHandler->screencastDidFailToStart(*failure);
        });
    });
}

void ScreenRecordingManager::stop()
{
    assertMainThread("ScreenRecordingManager::stop");
    // Checked before the announcement, so that the handlers do not prepare for a stop that will
    // not follow.
    if (!m_recorder->isRecording())
        return;
    if (m_eventsHandler)
        m_eventsHandler->screencastWillStop();
    m_recorder->stop();
}

// Has no isRecording check, unlike stop: the capture may already have ended, and the completion,
// in which the scene ends the recording, must still be handed on.
void ScreenRecordingManager::abort(std::function<void()> completion)
{
    assertMainThread("ScreenRecordingManager::abort");
    if (m_eventsHandler)
        m_eventsHandler->screencastWillStop();
    m_recorder->abort(std::move(completion));
}

void ScreenRecordingManager::pause()
{
    m_recorder->pause();
}

void ScreenRecordingManager::resume()
{
    m_recorder->resume();
}

ScreenRecordingManager::EventsHandler* ScreenRecordingManager::eventsHandlerFor(const char* report) const
{
    // Recorders work on threads of their own but must report on the main one.
    assertMainThread(report);
    return m_eventsHandler;
}

void ScreenRecordingManager::screenRecorderDidFailToStart(AnyScreenRecorder&, const RecordingError& error)
{
    if (EventsHandler* handler = eventsHandlerFor("screenRecorderDidFailToStart"))
        handler->screencastDidFailToStart(error);
}

// Does not end the recording: the scene answers this event with an abort and ends the recording in
// that abort's completion.
void ScreenRecordingManager::screenRecorderDidStop(AnyScreenRecorder&, const RecordingError& error)
{
    if (EventsHandler* handler = eventsHandlerFor("screenRecorderDidStop"))
        handler->screencastDidStop(error);
}

void ScreenRecordingManager::screenRecorderDidStart(AnyScreenRecorder&)
{
    if (EventsHandler* handler = eventsHandlerFor("screenRecorderDidStart"))
        handler->screencastDidStart();
}

void ScreenRecordingManager::screenRecorderDidFinish(AnyScreenRecorder& recorder, const RecordingResult& result)
{
    if (EventsHandler* handler = eventsHandlerFor("screenRecorderDidFinish"))
        handler->screencastDidFinish(recorder.screen(), result);
}

void ScreenRecordingManager::screenRecorderDidPause(AnyScreenRecorder&)
{
    if (EventsHandler* handler = eventsHandlerFor("screenRecorderDidPause"))
        handler->screencastDidPause();
}

void ScreenRecordingManager::screenRecorderDidResume(AnyScreenRecorder&)
{
    if (EventsHandler* handler = eventsHandlerFor("screenRecorderDidResume"))
        handler->screencastDidResume();
}

} // namespace orvel
