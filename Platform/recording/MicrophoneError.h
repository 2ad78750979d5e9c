#pragma once

#include <QString>

#include <chrono>

namespace orvel {

// Why the microphone could not start, or stopped by itself. Never a prompt:
// the sound server either gives the source or says why not.
struct MicrophoneError {
    enum class Kind {
        unknownSource, // the sound server knows no source of that name
        refused,       // the sound server refused the stream, or none answered
        vanished,      // the source or the server went away while recording
        unanswered,    // the sound server took too long to answer (it hangs)
        stoppedAnswering, // the sound server gave no sound for too long while recording (it hangs)
    };

    // How long the opening of a microphone waits for the sound server to
    // answer before it is unanswered, and how long a recording waits for its
    // next sound before the microphone stopped answering: longer than any
    // block a source hands its sound over in.
    static constexpr std::chrono::seconds answerBound{5};

    Kind kind = Kind::refused;
    QString sourceName;
    QString detail; // what the sound server said, for the log

    QString description() const;

    bool operator==(const MicrophoneError&) const = default;
};

} // namespace orvel
