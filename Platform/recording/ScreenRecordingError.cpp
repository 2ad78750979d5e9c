/*
 * Gives each kind of screen recording failure a fixed English sentence; the detail is not part of
 * it.
 */
#include "Platform/recording/ScreenRecordingError.h"

namespace orvel {

QString ScreenRecordingError::description() const
{
    switch (kind) {
    case Kind::unsupportedDisplay:
        return QStringLiteral("Screen recording is not supported on this display server");
    case Kind::grabFailed:
        return QStringLiteral("The display server could not read the screen");
    case Kind::connectionLost:
        return QStringLiteral("The connection to the display server was lost");
    case Kind::geometryChanged:
        return QStringLiteral("The screen's size changed during the recording");
    }
    // Reached only with a value outside the enumerators, as each case returns.
    return {};
}

} // namespace orvel
