#include "app/recording/ScreenRecordingManager.h"

#include "Platform/dispatch/MainQueue.h"

namespace orvel {

ScreenRecordingManager::ScreenRecordingManager(std::unique_ptr<AnyScreenRecorder> recorder)
    : m_recorder(std::move(recorder))
{
}

ScreenRecordingManager::~ScreenRecordingManager()
{
    m_recorder->setDelegate(nullptr);
}

void ScreenRecordingManager::start()
{
    assertMainThread("ScreenRecordingManager::start");
    if (m_eventsHandler)
        m_eventsHandler->screencastWillStart(m_recorder->selectionRectangle());
    m_recorder->setDelegate(this);
    m_recorder->start([this, alive = std::weak_ptr<bool>(m_alive)](const std::optional<RecordingError>& failure) {
        if (failure && !alive.expired() && m_eventsHandler)
            m_eventsHandler->screencastDidFailToStart(*failure);
    });
}

void ScreenRecordingManager::stop()
{
    assertMainThread("ScreenRecordingManager::stop");
    if (!m_recorder->isRecording())
        return;
    if (m_eventsHandler)
        m_eventsHandler->screencastWillStop();
    m_recorder->stop();
}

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

void ScreenRecordingManager::screenRecorderDidFailToStart(AnyScreenRecorder&, const RecordingError& error)
{
    if (m_eventsHandler)
        m_eventsHandler->screencastDidFailToStart(error);
}

void ScreenRecordingManager::screenRecorderDidStop(AnyScreenRecorder&, const RecordingError& error)
{
    if (m_eventsHandler)
        m_eventsHandler->screencastDidStop(error);
}

void ScreenRecordingManager::screenRecorderDidStart(AnyScreenRecorder&)
{
    if (m_eventsHandler)
        m_eventsHandler->screencastDidStart();
}

void ScreenRecordingManager::screenRecorderDidFinish(AnyScreenRecorder& recorder, const RecordingResult& result)
{
    if (m_eventsHandler)
        m_eventsHandler->screencastDidFinish(recorder.screen(), result);
}

void ScreenRecordingManager::screenRecorderDidPause(AnyScreenRecorder&)
{
    if (m_eventsHandler)
        m_eventsHandler->screencastDidPause();
}

void ScreenRecordingManager::screenRecorderDidResume(AnyScreenRecorder&)
{
    if (m_eventsHandler)
        m_eventsHandler->screencastDidResume();
}

} // namespace orvel
