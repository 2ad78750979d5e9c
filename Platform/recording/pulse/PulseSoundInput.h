#pragma once

#include "Platform/modules/ModuleObject.h"
#include "Platform/recording/SampleTimeLine.h"
#include "Platform/recording/SoundHeldBack.h"
#include "Platform/recording/SoundInput.h"

#include <pulse/def.h>

#include <cstdint>
#include <memory>
#include <optional>

struct pa_context;
struct pa_operation;
struct pa_stream;
struct pa_threaded_mainloop;
struct pa_time_event;

namespace orvel {

// A record stream of a PulseAudio source, in mono floats at 48 kHz (the
// server converts). A read takes all the sound the server has handed over
// by then, however it came: in fragments of 20 ms, as the stream asks for,
// or in the blocks of seconds of a source that keeps a fixed latency. The
// samples' count places it on the host clock, and an interrupt ends a read
// that waits for the next block at once. The stream stays on the source it
// opened on (the server's default source is resolved then), also when the
// desktop chooses another default. A source the server removes ends the
// reads, as a server that goes away does, although the server would carry
// the stream on with another source; a server that does not answer
// the opening in time is given up. While the source gives nothing the
// server is asked whether it still answers: one that neither gives sound nor
// answers for as long has stopped answering, and a source that gives
// nothing that long while its server answers is silent, which the reads
// then give as silence until its sound comes again: behind the moment by as
// long as the source may still be holding sound back, so that sound handed
// over late lands at its time, not under the silence. A source that the
// server suspends (a headset that drops out) gives nothing until it resumes:
// the sound that comes then was heard as it comes, so the reads give the
// silence before it, and it keeps its place. After a source's own silence,
// given or not, the samples' time line tells the sound that comes at the
// pace it is heard from a block that comes in a burst.
class PulseSoundInput final : public SoundInput {
public:
    // What the reads give.
    enum class Reading {
        // The sound placed on the host clock, a silent source's silence, and
        // the end of the reads once the server stopped answering, as above.
        placed,
        // Only the sound as the server hands it over, a block with the
        // pieces that follow it closely, each read waiting for the next or
        // for the source's end: for a reader that places the sound and
        // watches the server itself; the first sound after the source was
        // suspended comes with the silence of the suspension before it.
        asHandedOver,
    };

    // The samples' layout: mono floats at this rate.
    static constexpr int sampleRate = 48000;
    static constexpr int channels = 1;

    static Result<std::unique_ptr<SoundInput>, MicrophoneError> open(const QString& sourceName,
                                                                    Reading reading = Reading::placed);
    ~PulseSoundInput() override;

    Result<AudioBuffer, MicrophoneError> read() override;
    void interrupt() override;

private:
    PulseSoundInput(QString sourceName, Reading reading);
    // With the main loop locked: waits until the stream is ready or failed,
    // or the bound is up.
    bool connect();
    // connect() under its bound: the connection, the watch of the server's
    // sources, then the stream.
    bool connectStream();
    // On the main loop's thread: a source changed; the stream's own going
    // ends the reads.
    static void sourceChanged(pa_context* context, pa_subscription_event_type_t event, std::uint32_t index,
                              void* input);
    // On the main loop's thread: the server suspended the stream's source,
    // or resumed it. A suspended source gives nothing, and its sound comes
    // again at the pace it is heard.
    static void sourceSuspended(pa_stream* stream, void* input);
    MicrophoneError error(MicrophoneError::Kind kind) const;
    // With the main loop locked: whether the stream or the server went away.
    bool hasFailed() const;
    // With the main loop locked: appends what the stream holds now.
    void takeReadable(QByteArray& samples);
    // With the main loop locked: a source that hands a block of seconds over
    // brings it in pieces a few milliseconds apart, and a piece placed by
    // itself would look as if it had just been heard, however early its
    // sound. Appends the pieces that follow the first within a moment, so
    // that the block is read, and placed, whole.
    void takeTheBlocksOtherPieces(QByteArray& samples);
    // What a read that found no sound does, with the main loop locked.
    enum class Quiet { wait, giveSilence, stoppedAnswering };
    // With the main loop locked: asks the server whether it answers while
    // the source gives nothing, and says whether the server gave no sign of
    // life too long, or the source is silent; else has the reader woken at
    // the next of those moments.
    Quiet whileQuiet();
    // With the main loop locked: whether the server's answer to the last
    // question has come; forgets the question once it has.
    bool questionAnswered();
    // With the main loop locked: has the reader woken at the time.
    void wakeReaderAt(pa_usec_t time);
    // Silence from where the sound placed so far ends up to a moment ago;
    // up to where sound just read began; up to the time.
    QByteArray silenceSoFar() const;
    QByteArray silenceBefore(const QByteArray& sound) const;
    QByteArray silenceUpTo(HostTime end) const;
    // With the main loop locked: whether sound read now is the first since
    // the source was resumed after a suspension.
    bool resumedAfterSuspension();
    // Silence from the moment the source was suspended up to where sound
    // just read began.
    QByteArray silenceSinceSuspended(const QByteArray& sound) const;

    ModuleObject m_counted;
    QString m_sourceName;
    Reading m_reading;
    pa_threaded_mainloop* m_loop = nullptr;
    pa_context* m_context = nullptr;
    pa_stream* m_stream = nullptr;
    // Under the main loop's lock.
    bool m_interrupted = false;
    // The source the stream began on, and whether the server removed it.
    std::uint32_t m_sourceIndex = PA_INVALID_INDEX;
    bool m_sourceRemoved = false;
    bool m_unanswered = false;
    // When the stream last gave sound, or became ready; when the server last
    // answered a question, and the question under way. The timer wakes the
    // reader for the next question or bound.
    pa_usec_t m_lastSoundAt = 0;
    pa_usec_t m_lastAnswerAt = 0;
    pa_usec_t m_askedAt = 0;
    pa_operation* m_question = nullptr;
    pa_time_event* m_quietTimer = nullptr;
    // Where the samples begin while none has been placed: the stream's start.
    HostTime m_readyAt {};
    // How far behind the moment a silent source's silence is given.
    // Whether the server holds the source suspended; when it suspended it,
    // or when the last sound on its way then came, until its sound comes
    // again after the resume.
    bool m_sourceSuspended = false;
    std::optional<HostTime> m_suspendedAt;
    SoundHeldBack m_heldBack{std::chrono::seconds(2)};
    SampleTimeLine m_timeLine;
};

} // namespace orvel
