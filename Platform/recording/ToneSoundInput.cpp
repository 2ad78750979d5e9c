/*
 * Makes a mono sine wave at the pace of real time: each read sleeps until its buffer is due, then
 * fills it. The running sample count sets both the due time and the phase.
 */
#include "Platform/recording/ToneSoundInput.h"

#include "Platform/media/HostClock.h"

#include <cmath>
#include <numbers>
#include <thread>

namespace orvel {

ToneSoundInput::ToneSoundInput(int hertz) : m_hertz(hertz), m_start(std::chrono::steady_clock::now()) {}

Result<AudioBuffer, MicrophoneError> ToneSoundInput::read()
{
    // A buffer is ready once its last sample would have been heard.
    const auto bufferEnd = m_start
        + std::chrono::nanoseconds((m_samplesMade + samplesPerBuffer) * 1'000'000'000 / sampleRate);
    // The due time counts from construction, so a late reader gets the overdue buffers without a
    // wait until it has caught up.
    std::this_thread::sleep_until(bufferEnd);

    AudioBuffer buffer;
    buffer.sampleRate = sampleRate;
    buffer.channels = 1;
    // 960 samples at 48000 a second last 20 ms, so the stamp lies 20 ms before now.
    buffer.presentationTime = hostClockNow() - std::chrono::nanoseconds(std::int64_t{samplesPerBuffer} * 1'000'000'000 / sampleRate);
    buffer.samples.resize(samplesPerBuffer * static_cast<qsizetype>(sizeof(float)));
    auto* samples = reinterpret_cast<float*>(buffer.samples.data());
    // m_samplesMade runs on across buffers, so the wave continues without a jump between them.
    for (int index = 0; index < samplesPerBuffer; ++index, ++m_samplesMade)
        samples[index] = 0.5f * static_cast<float>(std::sin(2 * std::numbers::pi * m_hertz
                                                            * static_cast<double>(m_samplesMade) / sampleRate));
    return Result<AudioBuffer, MicrophoneError>::success(std::move(buffer));
}

} // namespace orvel
