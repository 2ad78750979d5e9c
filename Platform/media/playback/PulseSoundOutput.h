#pragma once

#include <QString>

#include <cstddef>
#include <memory>

struct pa_simple;

namespace orvel {

// A playback stream on the sound server's default output, of interleaved
// float samples, that holds a tenth of a second ahead of what is heard.
// Destroying it silences it at once.
class PulseSoundOutput {
public:
    // None, with the server's reason, when there is no sound server to play on.
    static std::unique_ptr<PulseSoundOutput> open(int sampleRate, int channels, QString& error);
    ~PulseSoundOutput();

    PulseSoundOutput(const PulseSoundOutput&) = delete;
    PulseSoundOutput& operator=(const PulseSoundOutput&) = delete;

    // Hands the samples (of all channels) to the server, waiting while it
    // holds enough; false when the stream broke.
    bool write(const float* samples, std::size_t count);
    // How long until the last sample written is heard.
    double latencySeconds();

private:
    explicit PulseSoundOutput(pa_simple* stream) : m_stream(stream) {}

    pa_simple* m_stream;
};

} // namespace orvel
