#pragma once

#include "Platform/modules/ModuleObject.h"
#include "Platform/recording/SampleTimeLine.h"
#include "Platform/recording/SoundInput.h"

#include <memory>

struct pa_simple;

namespace orvel {

// A record stream of a PulseAudio source, in mono floats at 48 kHz (the
// server converts), read in buffers of 20 ms.
class PulseSoundInput final : public SoundInput {
public:
    static Result<std::unique_ptr<SoundInput>, MicrophoneError> open(const QString& sourceName);
    ~PulseSoundInput() override;

    Result<AudioBuffer, MicrophoneError> read() override;

private:
    PulseSoundInput(pa_simple* stream, QString sourceName, int sampleRate)
        : m_stream(stream), m_sourceName(std::move(sourceName)), m_timeLine(sampleRate)
    {
    }

    ModuleObject m_counted;
    pa_simple* m_stream;
    QString m_sourceName;
    SampleTimeLine m_timeLine;
};

} // namespace orvel
