#include "Platform/recording/pulse/PulseSoundInput.h"

#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/stream.h>
#include <pulse/thread-mainloop.h>

namespace orvel {

namespace {

constexpr int kSampleRate = 48000;
constexpr int kBytesPerSample = sizeof(float);
// What the stream asks the server to hand over at a time; a source of a
// fixed latency hands over its own blocks instead.
constexpr int kSamplesPerFragment = kSampleRate / 50;

// Wakes the reader waiting on the main loop for a change of state or for sound.
void wakeReader(pa_threaded_mainloop* loop)
{
    pa_threaded_mainloop_signal(loop, 0);
}

void contextChanged(pa_context*, void* loop)
{
    wakeReader(static_cast<pa_threaded_mainloop*>(loop));
}

void streamChanged(pa_stream*, void* loop)
{
    wakeReader(static_cast<pa_threaded_mainloop*>(loop));
}

void soundArrived(pa_stream*, std::size_t, void* loop)
{
    wakeReader(static_cast<pa_threaded_mainloop*>(loop));
}

// The main loop locked for as long as this lives.
class LoopLock {
public:
    explicit LoopLock(pa_threaded_mainloop* loop) : m_loop(loop) { pa_threaded_mainloop_lock(m_loop); }
    ~LoopLock() { pa_threaded_mainloop_unlock(m_loop); }
    LoopLock(const LoopLock&) = delete;
    LoopLock& operator=(const LoopLock&) = delete;

private:
    pa_threaded_mainloop* m_loop;
};

} // namespace

Result<std::unique_ptr<SoundInput>, MicrophoneError> PulseSoundInput::open(const QString& sourceName)
{
    using Opened = Result<std::unique_ptr<SoundInput>, MicrophoneError>;
    std::unique_ptr<PulseSoundInput> input(new PulseSoundInput(sourceName));
    input->m_loop = pa_threaded_mainloop_new();
    if (!input->m_loop || pa_threaded_mainloop_start(input->m_loop) < 0)
        return Opened::failure({MicrophoneError::Kind::refused, sourceName, QString::fromLatin1("no PulseAudio main loop")});
    const LoopLock lock(input->m_loop);
    if (!input->connect()) {
        const bool unknown = input->m_context && pa_context_errno(input->m_context) == PA_ERR_NOENTITY;
        return Opened::failure(input->error(unknown ? MicrophoneError::Kind::unknownSource : MicrophoneError::Kind::refused));
    }
    return Opened::success(std::move(input));
}

PulseSoundInput::PulseSoundInput(QString sourceName) : m_sourceName(std::move(sourceName)), m_timeLine(kSampleRate) {}

PulseSoundInput::~PulseSoundInput()
{
    if (!m_loop)
        return;
    // With the loop's thread ended, nothing else touches the stream.
    pa_threaded_mainloop_stop(m_loop);
    if (m_stream) {
        pa_stream_disconnect(m_stream);
        pa_stream_unref(m_stream);
    }
    if (m_context) {
        pa_context_disconnect(m_context);
        pa_context_unref(m_context);
    }
    pa_threaded_mainloop_free(m_loop);
}

bool PulseSoundInput::connect()
{
    m_context = pa_context_new(pa_threaded_mainloop_get_api(m_loop), "Orvel");
    if (!m_context)
        return false;
    pa_context_set_state_callback(m_context, contextChanged, m_loop);
    if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOFLAGS, nullptr) < 0)
        return false;
    for (pa_context_state_t state; (state = pa_context_get_state(m_context)) != PA_CONTEXT_READY;) {
        if (!PA_CONTEXT_IS_GOOD(state))
            return false;
        pa_threaded_mainloop_wait(m_loop);
    }

    const pa_sample_spec format{PA_SAMPLE_FLOAT32LE, kSampleRate, 1};
    m_stream = pa_stream_new(m_context, "Screen recording", &format, nullptr);
    if (!m_stream)
        return false;
    pa_stream_set_state_callback(m_stream, streamChanged, m_loop);
    pa_stream_set_read_callback(m_stream, soundArrived, m_loop);
    const auto fragment = static_cast<std::uint32_t>(kSamplesPerFragment * kBytesPerSample);
    const pa_buffer_attr buffering{std::uint32_t(-1), std::uint32_t(-1), std::uint32_t(-1), std::uint32_t(-1), fragment};
    const QByteArray device = m_sourceName.toUtf8();
    if (pa_stream_connect_record(m_stream, device.isEmpty() ? nullptr : device.constData(), &buffering,
                                 PA_STREAM_ADJUST_LATENCY)
        < 0)
        return false;
    for (pa_stream_state_t state; (state = pa_stream_get_state(m_stream)) != PA_STREAM_READY;) {
        if (!PA_STREAM_IS_GOOD(state))
            return false;
        pa_threaded_mainloop_wait(m_loop);
    }
    return true;
}

MicrophoneError PulseSoundInput::error(MicrophoneError::Kind kind) const
{
    const int code = m_context ? pa_context_errno(m_context) : PA_ERR_INTERNAL;
    return {kind, m_sourceName, QString::fromUtf8(pa_strerror(code))};
}

bool PulseSoundInput::hasFailed() const
{
    return !PA_CONTEXT_IS_GOOD(pa_context_get_state(m_context)) || !PA_STREAM_IS_GOOD(pa_stream_get_state(m_stream));
}

void PulseSoundInput::takeReadable(QByteArray& samples)
{
    while (pa_stream_readable_size(m_stream) > 0) {
        const void* data = nullptr;
        std::size_t bytes = 0;
        if (pa_stream_peek(m_stream, &data, &bytes) < 0 || bytes == 0)
            return;
        // A hole the server reports is silence, so that what follows keeps its place.
        if (data)
            samples.append(static_cast<const char*>(data), static_cast<qsizetype>(bytes));
        else
            samples.append(QByteArray(static_cast<qsizetype>(bytes), '\0'));
        pa_stream_drop(m_stream);
    }
}

Result<AudioBuffer, MicrophoneError> PulseSoundInput::read()
{
    AudioBuffer buffer;
    buffer.sampleRate = kSampleRate;
    buffer.channels = 1;
    {
        const LoopLock lock(m_loop);
        while (!m_interrupted) {
            if (hasFailed())
                return Result<AudioBuffer, MicrophoneError>::failure(error(MicrophoneError::Kind::vanished));
            takeReadable(buffer.samples);
            if (!buffer.samples.isEmpty())
                break;
            pa_threaded_mainloop_wait(m_loop);
        }
    }
    if (!buffer.samples.isEmpty())
        buffer.presentationTime = m_timeLine.place(hostClockNow(), buffer.samples.size() / kBytesPerSample);
    return Result<AudioBuffer, MicrophoneError>::success(std::move(buffer));
}

void PulseSoundInput::interrupt()
{
    const LoopLock lock(m_loop);
    m_interrupted = true;
    wakeReader(m_loop);
}

} // namespace orvel
