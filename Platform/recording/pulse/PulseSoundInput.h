#pragma once

#include "Platform/modules/ModuleObject.h"
#include "Platform/recording/SampleTimeLine.h"
#include "Platform/recording/SoundInput.h"

#include <pulse/def.h>

#include <cstdint>
#include <memory>

struct pa_context;
struct pa_stream;
struct pa_threaded_mainloop;
struct pa_time_event;

namespace orvel {

// A record stream of a PulseAudio source, in mono floats at 48 kHz (the
// server converts). A read takes all the sound the server has handed over
// by then, however it came: in fragments of 20 ms, as the stream asks for,
// or in the blocks of seconds of a source that keeps a fixed latency. The
// samples' count places it on the host clock, and an interrupt ends a read
// that waits for the next block at once. A source the server removes ends
// the reads, as a server that goes away does, although the server would
// carry the stream on with another source; a server that does not answer
// the opening in time is given up, and one that gives no sound for as long
// while recording has stopped answering.
class PulseSoundInput final : public SoundInput {
public:
    static Result<std::unique_ptr<SoundInput>, MicrophoneError> open(const QString& sourceName);
    ~PulseSoundInput() override;

    Result<AudioBuffer, MicrophoneError> read() override;
    void interrupt() override;

private:
    explicit PulseSoundInput(QString sourceName);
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
    MicrophoneError error(MicrophoneError::Kind kind) const;
    // With the main loop locked: whether the stream or the server went away.
    bool hasFailed() const;
    // With the main loop locked: appends what the stream holds now.
    void takeReadable(QByteArray& samples);
    // With the main loop locked: whether the last sound came too long ago;
    // else has the reader woken when it will have.
    bool stoppedAnswering();

    ModuleObject m_counted;
    QString m_sourceName;
    pa_threaded_mainloop* m_loop = nullptr;
    pa_context* m_context = nullptr;
    pa_stream* m_stream = nullptr;
    // Under the main loop's lock.
    bool m_interrupted = false;
    // The source the stream began on, and whether the server removed it.
    std::uint32_t m_sourceIndex = PA_INVALID_INDEX;
    bool m_sourceRemoved = false;
    bool m_unanswered = false;
    // When the stream last gave sound, or became ready; and the timer that
    // wakes the reader once the server has been silent too long.
    pa_usec_t m_lastSoundAt = 0;
    pa_time_event* m_silenceBound = nullptr;
    SampleTimeLine m_timeLine;
};

} // namespace orvel
