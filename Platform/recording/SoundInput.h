#pragma once

#include "Platform/core/Result.h"
#include "Platform/media/MovieWriter.h"
#include "Platform/recording/MicrophoneError.h"

namespace orvel {

// Where a microphone's samples come from: the sound server, or a made tone.
class SoundInput {
public:
    virtual ~SoundInput() = default;

    // Waits for the sound the source gives next, whatever its length: a few
    // milliseconds or the seconds a source that works in large blocks hands
    // over at once. Float samples, stamped with the host time of the first.
    // Empty once interrupted.
    virtual Result<AudioBuffer, MicrophoneError> read() = 0;

    // Has a read under way, and every later one, return at once with no
    // sound. Any thread. A source whose reads are short anyway may leave it.
    virtual void interrupt() {}
};

} // namespace orvel
