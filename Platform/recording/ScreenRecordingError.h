#pragma once

#include <QString>

namespace orvel {

// Why a screen recording source could not start, or stopped by itself.
struct ScreenRecordingError {
    enum class Kind {
        unsupportedDisplay, // the display server lets no program record it
        grabFailed,         // the X server refused to give the pixels
        connectionLost,     // the X server closed the connection
        geometryChanged,    // the screen changed its size under the recording
    };

    Kind kind = Kind::grabFailed;
    QString detail; // for the log

    QString description() const;

    bool operator==(const ScreenRecordingError&) const = default;
};

} // namespace orvel
