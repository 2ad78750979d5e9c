/*
 * Opens a sound input through the media module and pumps its buffers to the caller's handlers. A
 * reader thread blocks in the input's read and queues each result on m_delivery, where the
 * handlers run. The reader and the queued blocks share m_stopping, which stop sets before it waits
 * for both.
 */
#include "Platform/recording/MicrophoneSource.h"

#include "Platform/media/MediaEncodingModule.h"
#include "Platform/media/MediaModuleTexts.h"

#include <pthread.h>

namespace orvel {

Result<std::unique_ptr<MicrophoneSource>, MicrophoneError> MicrophoneSource::open(const QString& sourceName)
{
    using Opened = Result<std::unique_ptr<MicrophoneSource>, MicrophoneError>;
    // Held to the end of the function, past the call into the module and the handling of the texts
    // and the input it gave back.
    const LoadableModule::Hold hold = MediaEncodingModule::module().hold();
    const auto openInput = MediaEncodingModule::module().function<MediaEncodingModule::OpenSoundInput>(
        MediaEncodingModule::openSoundInput);
    if (openInput.isFailure())
        return Opened::failure({MicrophoneError::Kind::refused, sourceName, openInput.error()});
    SoundInput* input = nullptr;
    MicrophoneError error;
    if (!openInput.value()(sourceName, &input, &error))
        return Opened::failure(MediaModuleTexts::owned(std::move(error)));
    return Opened::success(
        std::make_unique<MicrophoneSource>(MediaModuleTexts::owning(std::unique_ptr<SoundInput>(input))));
}

std::optional<QString> MicrophoneSource::defaultSourceName()
{
    const LoadableModule::Hold hold = MediaEncodingModule::module().hold();
    auto* find = MediaEncodingModule::module().functionOrWarnOnce<MediaEncodingModule::DefaultSoundSource>(
        MediaEncodingModule::defaultSoundSource);
    // The look-up may give null, so it is tested before the call.
    if (QString name; find && find(&name))
        return MediaModuleTexts::owned(name);
    return std::nullopt;
}

MicrophoneSource::MicrophoneSource(std::unique_ptr<SoundInput> input) : m_input(std::move(input)) {}

MicrophoneSource::~MicrophoneSource()
{
    stop();
}

void MicrophoneSource::start(BufferHandler onBuffer, StopHandler onStop)
{
    m_onBuffer = std::move(onBuffer);
    m_onStop = std::move(onStop);
    // Cleared before the thread starts, or a start after a stop would end its loop at once. The
    // earlier reader must be joined by then: assigning over a joinable std::thread terminates the
    // program.
    m_stopping = false;
    m_reader = std::thread(&MicrophoneSource::readBuffers, this);
}

void MicrophoneSource::stop()
{
    // Set before the interrupt: the read then returns empty, and the loop has to find the flag set
    // to end.
    m_stopping = true;
    // A source that hands its sound over in blocks of seconds would keep the
    // stop waiting for the next one.
    m_input->interrupt();
    if (m_reader.joinable())
        m_reader.join();
    // The reader is joined by now and queues nothing more, so waiting for this empty block waits
    // out the deliveries queued before it.
    m_delivery.sync([] {});
}

void MicrophoneSource::readBuffers()
{
    pthread_setname_np(pthread_self(), "Microphone");
    while (!m_stopping) {
        Result<AudioBuffer, MicrophoneError> read = m_input->read();
        if (read.isFailure()) {
            m_delivery.async([this, error = read.error()] {
                // Asked when the block runs, not when it is queued, so a stop in between keeps the
                // handler from being called.
                if (m_onStop && !m_stopping)
                    m_onStop(error);
            });
            return;
        }
        // An interrupted read ends up here too, and goes back to the loop's condition.
        if (read.value().samples.isEmpty())
            continue;
        m_delivery.async([this, buffer = std::move(read).value()]() mutable {
            if (m_onBuffer && !m_stopping)
                m_onBuffer(std::move(buffer));
        });
    }
}

} // namespace orvel
