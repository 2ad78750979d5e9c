/*
 * Plays float samples through PulseAudio's blocking simple API. Opening fixes the format and a
 * short server-side buffer. Writes then wait for room in it, and the latency tells how far hearing
 * lags behind writing.
 */
#include "Platform/media/playback/PulseSoundOutput.h"

#include <pulse/error.h>
#include <pulse/simple.h>

#include <cstdint>

namespace orvel {

namespace {

// Short enough for a pause to silence the sound at once and for the pictures
// to follow it closely, long enough to ride out a busy moment.
constexpr double kBufferedSeconds = 0.1;

} // namespace

std::unique_ptr<PulseSoundOutput> PulseSoundOutput::open(int sampleRate, int channels, QString& error)
{
    const pa_sample_spec format{PA_SAMPLE_FLOAT32LE, static_cast<std::uint32_t>(sampleRate),
                                static_cast<std::uint8_t>(channels)};
    // Cut to whole frames before the size in bytes is taken: 48000 Hz stereo gives 4800 frames,
    // 38400 bytes. Playback starts once half of that, 19200, is held; -1 leaves a field to the
    // server.
    const auto buffered = static_cast<std::uint32_t>(kBufferedSeconds * sampleRate) * channels * sizeof(float);
    const pa_buffer_attr buffering{std::uint32_t(-1), buffered, buffered / 2, std::uint32_t(-1), std::uint32_t(-1)};
    int status = 0;
    pa_simple* stream = pa_simple_new(nullptr, "Orvel", PA_STREAM_PLAYBACK, nullptr, "Movie", &format, nullptr,
                                      &buffering, &status);
    if (!stream) {
        error = QString::fromUtf8(pa_strerror(status));
        return nullptr;
    }
    return std::unique_ptr<PulseSoundOutput>(new PulseSoundOutput(stream));
}

PulseSoundOutput::~PulseSoundOutput()
{
    int status = 0;
    // Drops what is still buffered instead of playing it out.
    pa_simple_flush(m_stream, &status);
    pa_simple_free(m_stream);
}

bool PulseSoundOutput::write(const float* samples, std::size_t count)
{
    int status = 0;
    return pa_simple_write(m_stream, samples, count * sizeof(float), &status) == 0;
}

double PulseSoundOutput::latencySeconds()
{
    int status = 0;
    const pa_usec_t latency = pa_simple_get_latency(m_stream, &status);
    // A failed query comes back as -1 and counts as no delay.
    return latency == static_cast<pa_usec_t>(-1) ? 0.0 : static_cast<double>(latency) / 1e6;
}

} // namespace orvel
