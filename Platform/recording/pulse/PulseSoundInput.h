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

namespace orvel {

// A record stream of a PulseAudio source, in mono floats at 48 kHz (the
// server converts). A read takes all the sound the server has handed over
// by then, however it came: in fragments of 20 ms, as the stream asks for,
// or in the blocks of seconds of a source that keeps a fixed latency. The
// samples' count places it on the host clock, and an interrupt ends a read
// that waits for the next block at once. A source the server removes ends
// the reads, as a server that goes away does, although the server would
// carry the stream on with another source; a server that does not answer
// the opening in time is given up.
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
    SampleTimeLine m_timeLine;
};

} // namespace orvel
