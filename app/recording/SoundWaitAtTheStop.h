#pragma once

#include "Platform/media/MovieWriter.h"
#include "Platform/recording/MicrophoneError.h"
#include "Platform/recording/SoundHeldBack.h"

#include <algorithm>
#include <chrono>
#include <mutex>

namespace orvel {

// How long a stop waits at most for the sound of the picture's last moments,
// as the microphone's buffers have shown. A source that hands its sound over
// in blocks of seconds (a program that feeds a pipe source a few seconds at a
// time) brings the sound heard before the stop with its next block, up to a
// block's length after the stop: the stop waits as long as the source has
// held its sound back, but no longer than a sound server that stopped
// answering is given. Buffers arrive on the microphone's queue, the stop asks
// on the main thread.
class SoundWaitAtTheStop {
public:
    // The wait of a source that has shown nothing longer: the two seconds a
    // sound server may hold a source's sound back, and a margin.
    static constexpr std::chrono::milliseconds least{3000};

    // A buffer arrived then. Silence tells nothing of how long the source
    // holds its sound back (a silent source's silence is given seconds behind
    // the moment): the buffer's sound counts from its first sample that sounds.
    void arrived(const AudioBuffer& buffer, HostTime at)
    {
        const auto* samples = reinterpret_cast<const float*>(buffer.samples.constData());
        const qsizetype count = buffer.samples.size() / qsizetype(sizeof(float));
        const qsizetype sounding = std::find_if(samples, samples + count, [](float sample) { return sample != 0.0f; }) - samples;
        if (sounding == count || buffer.channels <= 0 || buffer.sampleRate <= 0)
            return;
        const HostTime heard = buffer.presentationTime
            + HostTime(std::int64_t(sounding / buffer.channels) * 1'000'000'000 / buffer.sampleRate);
        const std::lock_guard lock(m_mutex);
        m_heldBack.handedOver(at - heard);
    }

    std::chrono::milliseconds longest() const
    {
        const std::lock_guard lock(m_mutex);
        return std::min<std::chrono::milliseconds>(
            std::chrono::duration_cast<std::chrono::milliseconds>(m_heldBack.longestBlock()), MicrophoneError::answerBound);
    }

private:
    mutable std::mutex m_mutex;
    SoundHeldBack m_heldBack{least};
};

} // namespace orvel
