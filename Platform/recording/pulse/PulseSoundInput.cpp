#include "Platform/recording/pulse/PulseSoundInput.h"


#include <pulse/error.h>
#include <pulse/simple.h>

namespace orvel {

namespace {

constexpr int kSampleRate = 48000;
constexpr int kSamplesPerBuffer = kSampleRate / 50;

QString pulseError(int error)
{
    return QString::fromUtf8(pa_strerror(error));
}

} // namespace

Result<std::unique_ptr<SoundInput>, MicrophoneError> PulseSoundInput::open(const QString& sourceName)
{
    using Opened = Result<std::unique_ptr<SoundInput>, MicrophoneError>;
    const pa_sample_spec format{PA_SAMPLE_FLOAT32LE, kSampleRate, 1};
    // Fragments of one buffer, so that reads come at that pace rather than
    // at the server's default of seconds.
    const auto fragment = static_cast<std::uint32_t>(kSamplesPerBuffer * sizeof(float));
    const pa_buffer_attr buffering{std::uint32_t(-1), std::uint32_t(-1), std::uint32_t(-1), std::uint32_t(-1), fragment};
    const QByteArray device = sourceName.toUtf8();
    int error = 0;
    pa_simple* stream = pa_simple_new(nullptr, "Orvel", PA_STREAM_RECORD, device.constData(), "Screen recording",
                                      &format, nullptr, &buffering, &error);
    if (!stream) {
        const MicrophoneError::Kind kind
            = error == PA_ERR_NOENTITY ? MicrophoneError::Kind::unknownSource : MicrophoneError::Kind::refused;
        return Opened::failure({kind, sourceName, pulseError(error)});
    }
    return Opened::success(std::unique_ptr<SoundInput>(new PulseSoundInput(stream, sourceName, kSampleRate)));
}

PulseSoundInput::~PulseSoundInput()
{
    pa_simple_free(m_stream);
}

Result<AudioBuffer, MicrophoneError> PulseSoundInput::read()
{
    AudioBuffer buffer;
    buffer.sampleRate = kSampleRate;
    buffer.channels = 1;
    buffer.samples.resize(kSamplesPerBuffer * static_cast<qsizetype>(sizeof(float)));
    int error = 0;
    if (pa_simple_read(m_stream, buffer.samples.data(), static_cast<std::size_t>(buffer.samples.size()), &error) < 0)
        return Result<AudioBuffer, MicrophoneError>::failure({MicrophoneError::Kind::vanished, m_sourceName,
                                                              pulseError(error)});
    buffer.presentationTime = m_timeLine.place(hostClockNow(), kSamplesPerBuffer);
    return Result<AudioBuffer, MicrophoneError>::success(std::move(buffer));
}

} // namespace orvel
