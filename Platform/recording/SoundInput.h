#pragma once

#include "Platform/core/Result.h"
#include "Platform/media/MovieWriter.h"
#include "Platform/recording/MicrophoneError.h"

namespace orvel {

// Where a microphone's samples come from: the sound server, or a made tone.
class SoundInput {
public:
    virtual ~SoundInput() = default;

    // Waits for the next buffer of float samples, a few tens of milliseconds
    // long, stamped with the host time of its first sample.
    virtual Result<AudioBuffer, MicrophoneError> read() = 0;
};

} // namespace orvel
