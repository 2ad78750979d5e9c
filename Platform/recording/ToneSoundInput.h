#pragma once

#include "Platform/recording/SoundInput.h"

#include <chrono>

namespace orvel {

// A sine tone at the pace of real sound, for tests that need a microphone
// without a sound server.
class ToneSoundInput final : public SoundInput {
public:
    static constexpr int sampleRate = 48000;
    static constexpr int samplesPerBuffer = sampleRate / 50;

    explicit ToneSoundInput(int hertz);

    Result<AudioBuffer, MicrophoneError> read() override;

private:
    const int m_hertz;
    std::int64_t m_samplesMade = 0;
    std::chrono::steady_clock::time_point m_start;
};

} // namespace orvel
