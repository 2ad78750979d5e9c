/*
 * Opens and starts a microphone on the preparation queue, then keeps the outcome in m_opened on
 * the main thread. The outcome and the call of whenOpened may come in either order: tellWaiting
 * runs after both and acts only when it has both.
 */
#include "app/recording/MicrophoneBeforeRecording.h"

namespace orvel {

MicrophoneBeforeRecording::MicrophoneBeforeRecording(const CaptureDevice& device) : m_device(device)
{
    // The block works on copies and touches this only through the guarded handle, as the object
    // may go while the microphone opens.
    recorderPreparationQueue().async([this, device, queue = m_mainQueue.handle()] {
        auto microphone = std::make_shared<AudioRecorder>();
        Result<void, RecordingError> reading = microphone->setup(device);
        if (reading.isSuccess())
            reading = microphone->start();
        Opened opened = reading.isFailure() ? Opened::failure(reading.error()) : Opened::success(std::move(microphone));
        queue.async([this, opened = std::move(opened)] { didOpen(opened); });
    });
}

void MicrophoneBeforeRecording::whenOpened(std::function<void(Opened)> opened)
{
    m_waiting = std::move(opened);
    if (m_opened)
        m_mainQueue.async([this] { tellWaiting(); });
}

void MicrophoneBeforeRecording::didOpen(Opened opened)
{
    m_opened = std::move(opened);
    tellWaiting();
}

void MicrophoneBeforeRecording::tellWaiting()
{
    if (!m_waiting || !m_opened)
        return;
    // Taken out first: the action may end this object.
    const std::function<void(Opened)> waiting = std::exchange(m_waiting, {});
    waiting(*m_opened);
}

} // namespace orvel
