#include "Platform/recording/pulse/PulseSoundInput.h"

#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/introspect.h>
#include <pulse/operation.h>
#include <pulse/rtclock.h>
#include <pulse/stream.h>
#include <pulse/subscribe.h>
#include <pulse/thread-mainloop.h>
#include <pulse/timeval.h>

namespace orvel {

namespace {

constexpr int kSampleRate = PulseSoundInput::sampleRate;
constexpr int kBytesPerSample = sizeof(float);
// What the stream asks the server to hand over at a time; a source of a
// fixed latency hands over its own blocks instead.
constexpr int kSamplesPerFragment = kSampleRate / 50;
// How long the source may give nothing before its server is asked whether it
// still answers: longer than the fragments, shorter than the bound, and at
// most one question at a time.
constexpr pa_usec_t kAskAfter = PA_USEC_PER_SEC;
// How often a silent source's silence is given.
constexpr pa_usec_t kSilenceStep = PA_USEC_PER_SEC / 10;
// A block of seconds comes in pieces a few milliseconds apart; sound that
// follows within this belongs to the same read, as long as the read has not
// waited the longest.
constexpr pa_usec_t kPiecesApart = 15 * PA_USEC_PER_MSEC;
constexpr pa_usec_t kLongestWaitForPieces = 100 * PA_USEC_PER_MSEC;

constexpr pa_usec_t kAnswerBound = pa_usec_t(MicrophoneError::answerBound.count()) * PA_USEC_PER_SEC;

HostTime samplesLength(qsizetype samples)
{
    return HostTime(std::int64_t(samples) * 1'000'000'000 / kSampleRate);
}

// The samples of silence lasting that long; none for a length below zero.
QByteArray silenceLasting(HostTime length)
{
    const qsizetype samples = qsizetype(length.count() * kSampleRate / 1'000'000'000);
    return QByteArray(std::max<qsizetype>(samples, 0) * kBytesPerSample, '\0');
}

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

Result<std::unique_ptr<SoundInput>, MicrophoneError> PulseSoundInput::open(const QString& sourceName, Reading reading)
{
    using Opened = Result<std::unique_ptr<SoundInput>, MicrophoneError>;
    std::unique_ptr<PulseSoundInput> input(new PulseSoundInput(sourceName, reading));
    input->m_loop = pa_threaded_mainloop_new();
    if (!input->m_loop || pa_threaded_mainloop_start(input->m_loop) < 0)
        return Opened::failure({MicrophoneError::Kind::refused, sourceName, QString::fromLatin1("no PulseAudio main loop")});
    const LoopLock lock(input->m_loop);
    if (!input->connect()) {
        if (input->m_unanswered) {
            return Opened::failure({MicrophoneError::Kind::unanswered, sourceName,
                                    QStringLiteral("the sound server gave no answer in %1 seconds")
                                        .arg(MicrophoneError::answerBound.count())});
        }
        const bool unknown = input->m_context && pa_context_errno(input->m_context) == PA_ERR_NOENTITY;
        return Opened::failure(input->error(unknown ? MicrophoneError::Kind::unknownSource : MicrophoneError::Kind::refused));
    }
    return Opened::success(std::move(input));
}

PulseSoundInput::PulseSoundInput(QString sourceName, Reading reading)
    : m_sourceName(std::move(sourceName)), m_reading(reading), m_timeLine(kSampleRate)
{
}

PulseSoundInput::~PulseSoundInput()
{
    if (!m_loop)
        return;
    // With the loop's thread ended, nothing else touches the stream.
    pa_threaded_mainloop_stop(m_loop);
    if (m_quietTimer)
        pa_threaded_mainloop_get_api(m_loop)->time_free(m_quietTimer);
    if (m_question) {
        pa_operation_cancel(m_question);
        pa_operation_unref(m_question);
    }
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
    // A server that hangs (stopped, or stuck) accepts the connection and
    // then says nothing: the recording's start would wait for ever.
    pa_time_event* bound = pa_context_rttime_new(
        m_context, pa_rtclock_now() + kAnswerBound,
        [](pa_mainloop_api*, pa_time_event*, const timeval*, void* input) {
            auto* self = static_cast<PulseSoundInput*>(input);
            self->m_unanswered = true;
            wakeReader(self->m_loop);
        },
        this);
    const bool connected = connectStream();
    if (bound)
        pa_threaded_mainloop_get_api(m_loop)->time_free(bound);
    return connected;
}

bool PulseSoundInput::connectStream()
{
    if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOFLAGS, nullptr) < 0)
        return false;
    for (pa_context_state_t state; (state = pa_context_get_state(m_context)) != PA_CONTEXT_READY;) {
        if (!PA_CONTEXT_IS_GOOD(state) || m_unanswered)
            return false;
        pa_threaded_mainloop_wait(m_loop);
    }
    // The removal of the stream's source is watched for, so that the reads
    // end saying the source went rather than that the stream was killed.
    pa_context_set_subscribe_callback(m_context, sourceChanged, this);
    if (pa_operation* watching = pa_context_subscribe(m_context, PA_SUBSCRIPTION_MASK_SOURCE, nullptr, nullptr))
        pa_operation_unref(watching);

    const pa_sample_spec format{PA_SAMPLE_FLOAT32LE, kSampleRate, PulseSoundInput::channels};
    m_stream = pa_stream_new(m_context, "Screen recording", &format, nullptr);
    if (!m_stream)
        return false;
    pa_stream_set_state_callback(m_stream, streamChanged, m_loop);
    pa_stream_set_read_callback(m_stream, soundArrived, m_loop);
    pa_stream_set_suspended_callback(m_stream, sourceSuspended, this);
    const auto fragment = static_cast<std::uint32_t>(kSamplesPerFragment * kBytesPerSample);
    const pa_buffer_attr buffering{std::uint32_t(-1), std::uint32_t(-1), std::uint32_t(-1), std::uint32_t(-1), fragment};
    const QByteArray device = m_sourceName.toUtf8();
    // The server moves a stream to the new default source when the desktop
    // chooses another one, whatever source the stream named: the recording
    // keeps the source resolved as it opened, the one the toolbar showed.
    if (pa_stream_connect_record(m_stream, device.isEmpty() ? nullptr : device.constData(), &buffering,
                                 pa_stream_flags_t(PA_STREAM_ADJUST_LATENCY | PA_STREAM_DONT_MOVE))
        < 0)
        return false;
    for (pa_stream_state_t state; (state = pa_stream_get_state(m_stream)) != PA_STREAM_READY;) {
        if (!PA_STREAM_IS_GOOD(state) || m_unanswered)
            return false;
        pa_threaded_mainloop_wait(m_loop);
    }
    m_sourceIndex = pa_stream_get_device_index(m_stream);
    m_lastSoundAt = m_lastAnswerAt = pa_rtclock_now();
    m_readyAt = hostClockNow();
    return true;
}

void PulseSoundInput::sourceSuspended(pa_stream* stream, void* input)
{
    auto* self = static_cast<PulseSoundInput*>(input);
    self->m_sourceSuspended = pa_stream_is_suspended(stream) == 1;
    if (self->m_sourceSuspended && !self->m_suspendedAt)
        self->m_suspendedAt = hostClockNow();
}

bool PulseSoundInput::resumedAfterSuspension()
{
    if (!m_suspendedAt)
        return false;
    // Sound still on its way as the source was suspended comes after it and
    // follows the sound before: the silence begins once it ends.
    if (m_sourceSuspended) {
        m_suspendedAt = hostClockNow();
        return false;
    }
    return true;
}

void PulseSoundInput::sourceChanged(pa_context*, pa_subscription_event_type_t event, std::uint32_t index, void* input)
{
    auto* self = static_cast<PulseSoundInput*>(input);
    if ((event & PA_SUBSCRIPTION_EVENT_FACILITY_MASK) != PA_SUBSCRIPTION_EVENT_SOURCE
        || (event & PA_SUBSCRIPTION_EVENT_TYPE_MASK) != PA_SUBSCRIPTION_EVENT_REMOVE || index != self->m_sourceIndex)
        return;
    self->m_sourceRemoved = true;
    wakeReader(self->m_loop);
}

MicrophoneError PulseSoundInput::error(MicrophoneError::Kind kind) const
{
    if (m_sourceRemoved)
        return {kind, m_sourceName, QString::fromLatin1("the sound server removed the source")};
    const int code = m_context ? pa_context_errno(m_context) : PA_ERR_INTERNAL;
    return {kind, m_sourceName, QString::fromUtf8(pa_strerror(code))};
}

bool PulseSoundInput::hasFailed() const
{
    return m_sourceRemoved || !PA_CONTEXT_IS_GOOD(pa_context_get_state(m_context))
           || !PA_STREAM_IS_GOOD(pa_stream_get_state(m_stream));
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

PulseSoundInput::Quiet PulseSoundInput::whileQuiet()
{
    const pa_usec_t now = pa_rtclock_now();
    if (questionAnswered())
        m_lastAnswerAt = std::max(m_lastAnswerAt, m_askedAt);
    // A server that hangs keeps the stream, sends nothing more and answers
    // nothing.
    const pa_usec_t lastSign = std::max(m_lastSoundAt, m_lastAnswerAt);
    if (now >= lastSign + kAnswerBound)
        return Quiet::stoppedAnswering;
    // A source that gives nothing while its server answers (a pipe whose
    // writer says nothing) is silent; the recording goes on with that silence.
    const bool silent = now >= m_lastSoundAt + kAnswerBound;
    if (silent && hostClockNow() - m_heldBack.silenceBehind() - m_timeLine.end().value_or(m_readyAt) >= HostTime(kSilenceStep * 1000))
        return Quiet::giveSilence;
    if (!m_question && now >= std::max(m_lastSoundAt, m_lastAnswerAt) + kAskAfter) {
        m_question = pa_context_get_server_info(
            m_context, [](pa_context*, const pa_server_info*, void* loop) { wakeReader(static_cast<pa_threaded_mainloop*>(loop)); },
            m_loop);
        m_askedAt = now;
    }
    pa_usec_t next = lastSign + kAnswerBound;
    if (silent)
        next = std::min(next, now + kSilenceStep);
    else
        next = std::min(next, m_lastSoundAt + kAnswerBound);
    if (!m_question)
        next = std::min(next, std::max(now, std::max(m_lastSoundAt, m_lastAnswerAt) + kAskAfter));
    wakeReaderAt(next);
    return Quiet::wait;
}

bool PulseSoundInput::questionAnswered()
{
    if (!m_question || pa_operation_get_state(m_question) == PA_OPERATION_RUNNING)
        return false;
    const bool answered = pa_operation_get_state(m_question) == PA_OPERATION_DONE;
    pa_operation_unref(m_question);
    m_question = nullptr;
    return answered;
}

void PulseSoundInput::wakeReaderAt(pa_usec_t time)
{
    if (m_quietTimer) {
        pa_context_rttime_restart(m_context, m_quietTimer, time);
        return;
    }
    m_quietTimer = pa_context_rttime_new(
        m_context, time,
        [](pa_mainloop_api*, pa_time_event*, const timeval*, void* loop) {
            wakeReader(static_cast<pa_threaded_mainloop*>(loop));
        },
        m_loop);
}

void PulseSoundInput::takeTheBlocksOtherPieces(QByteArray& samples)
{
    const pa_usec_t firstPieceAt = pa_rtclock_now();
    pa_usec_t lastPieceAt = firstPieceAt;
    while (!m_interrupted && !hasFailed()) {
        const pa_usec_t until = std::min(lastPieceAt + kPiecesApart, firstPieceAt + kLongestWaitForPieces);
        if (pa_rtclock_now() >= until)
            return;
        wakeReaderAt(until);
        pa_threaded_mainloop_wait(m_loop);
        const qsizetype before = samples.size();
        takeReadable(samples);
        if (samples.size() > before)
            lastPieceAt = pa_rtclock_now();
    }
}

QByteArray PulseSoundInput::silenceSoFar() const
{
    return silenceUpTo(hostClockNow() - m_heldBack.silenceBehind());
}

QByteArray PulseSoundInput::silenceBefore(const QByteArray& sound) const
{
    const qsizetype samples = sound.size() / kBytesPerSample;
    return silenceUpTo(hostClockNow() - samplesLength(samples));
}

QByteArray PulseSoundInput::silenceSinceSuspended(const QByteArray& sound) const
{
    const qsizetype samples = sound.size() / kBytesPerSample;
    return silenceLasting(hostClockNow() - samplesLength(samples) - *m_suspendedAt);
}

QByteArray PulseSoundInput::silenceUpTo(HostTime end) const
{
    return silenceLasting(end - m_timeLine.end().value_or(m_readyAt));
}

Result<AudioBuffer, MicrophoneError> PulseSoundInput::read()
{
    AudioBuffer buffer;
    buffer.sampleRate = kSampleRate;
    buffer.channels = channels;
    // Where the sound read begins among the samples, after the silence
    // given before it; none when only silence is read.
    std::optional<qsizetype> soundBegins;
    {
        const LoopLock lock(m_loop);
        while (!m_interrupted) {
            if (hasFailed())
                return Result<AudioBuffer, MicrophoneError>::failure(error(MicrophoneError::Kind::vanished));
            takeReadable(buffer.samples);
            // A reader that places the sound itself takes it as it came, but
            // whole: a reader stopping after this read would otherwise lose
            // the rest of a block of seconds still coming in pieces.
            if (m_reading == Reading::asHandedOver) {
                if (!buffer.samples.isEmpty()) {
                    takeTheBlocksOtherPieces(buffer.samples);
                    if (resumedAfterSuspension())
                        buffer.samples = silenceSinceSuspended(buffer.samples) + buffer.samples;
                    if (!m_sourceSuspended)
                        m_suspendedAt.reset();
                    break;
                }
                pa_threaded_mainloop_wait(m_loop);
                continue;
            }
            if (!buffer.samples.isEmpty()) {
                takeTheBlocksOtherPieces(buffer.samples);
                m_lastSoundAt = pa_rtclock_now();
                const qsizetype sound = buffer.samples.size() / kBytesPerSample;
                // The silence of a source that the server suspended runs on
                // up to the sound the source gives again, which comes at the
                // pace it is heard. After a source's own silence, given or
                // not, the time line tells that pace from a block's burst.
                if (resumedAfterSuspension())
                    buffer.samples = silenceBefore(buffer.samples) + buffer.samples;
                if (!m_sourceSuspended)
                    m_suspendedAt.reset();
                soundBegins = buffer.samples.size() / kBytesPerSample - sound;
                break;
            }
            const Quiet quiet = whileQuiet();
            if (quiet == Quiet::stoppedAnswering) {
                return Result<AudioBuffer, MicrophoneError>::failure(
                    {MicrophoneError::Kind::stoppedAnswering, m_sourceName,
                     QStringLiteral("the sound server gave no sound for %1 seconds")
                         .arg(MicrophoneError::answerBound.count())});
            }
            if (quiet == Quiet::giveSilence) {
                buffer.samples = silenceSoFar();
                break;
            }
            pa_threaded_mainloop_wait(m_loop);
        }
    }
    if (!buffer.samples.isEmpty()) {
        const qsizetype samples = buffer.samples.size() / kBytesPerSample;
        // Silence is given for a time already past, up to where it ends:
        // read now, it would look as if it came after a quiet spell.
        const HostTime readAt =
            soundBegins ? hostClockNow() : m_timeLine.end().value_or(m_readyAt) + samplesLength(samples);
        buffer.presentationTime = m_timeLine.place(readAt, samples);
        if (soundBegins)
            m_heldBack.handedOver(readAt - buffer.presentationTime - samplesLength(*soundBegins));
    }
    return Result<AudioBuffer, MicrophoneError>::success(std::move(buffer));
}

void PulseSoundInput::interrupt()
{
    const LoopLock lock(m_loop);
    m_interrupted = true;
    wakeReader(m_loop);
}

} // namespace orvel
