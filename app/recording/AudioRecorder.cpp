/*
 * Reads one microphone and hands its buffers, or the news of its loss, to listeners that can be
 * exchanged while it runs. A successful setup has to come before start, which gives the source two
 * callbacks; each looks up the current listener under m_listenerMutex. The callbacks hold this, so
 * the destructor stops the source first.
 */
#include "app/recording/AudioRecorder.h"

#include "OrvelShared/foundation/extensions/StandardOutput.h"

#include <utility>

namespace orvel {

namespace {

// The microphone as its menu names it, not by the sound server's name for it.
MicrophoneError namedAsListed(MicrophoneError error, const QString& listedName)
{
    if (!listedName.isEmpty())
        error.sourceName = listedName;
    return error;
}

} // namespace

AudioRecorder::~AudioRecorder()
{
    stop();
}

Result<void, RecordingError> AudioRecorder::setup(const CaptureDevice& device)
{
    m_listedName = device.name;
    auto opened = MicrophoneSource::open(device.uniqueID);
    if (opened.isFailure())
        return Result<void, RecordingError>::failure(
            RecordingError::fromMicrophone(namedAsListed(opened.error(), m_listedName)));
    m_source = std::move(opened).value();
    return Result<void, RecordingError>::success();
}

void AudioRecorder::setSamplesListener(SamplesListener listener)
{
    const std::lock_guard lock(m_listenerMutex);
    m_samplesListener = std::move(listener);
}

Result<void, RecordingError> AudioRecorder::start(StopListener onStop)
{
    if (!m_source)
        return Result<void, RecordingError>::failure(
            {RecordingErrorCode::none, QStringLiteral("Can't run session as it wasn't setup")});
    if (m_running) {
        printLine(QStringLiteral("Session is already running. Can't start it again"));
        return Result<void, RecordingError>::success();
    }
    // An empty onStop keeps the listener set earlier through setStopListener.
    if (onStop)
        setStopListener(std::move(onStop));
    m_running = true;
    m_source->start(
        [this](AudioBuffer buffer) {
            // Held through the listener's call, so setSamplesListener returns only once no call to
            // the old listener is under way. The listener must not set a listener itself: the
            // mutex is not recursive.
            const std::lock_guard lock(m_listenerMutex);
            if (m_samplesListener)
                m_samplesListener(buffer);
        },
        [this](MicrophoneError error) {
            StopListener onStop;
            {
                // Copied out and called unlocked, so a stop listener may change the listeners.
                const std::lock_guard lock(m_listenerMutex);
                onStop = m_stopListener;
            }
            if (onStop)
                onStop(RecordingError::fromMicrophone(namedAsListed(error, m_listedName)));
        });
    return Result<void, RecordingError>::success();
}

void AudioRecorder::setStopListener(StopListener onStop)
{
    const std::lock_guard lock(m_listenerMutex);
    m_stopListener = std::move(onStop);
}

void AudioRecorder::stop()
{
    // Also guards m_source, which is null until a setup succeeds.
    if (!m_running)
        return;
    m_source->stop();
    m_running = false;
}

} // namespace orvel
