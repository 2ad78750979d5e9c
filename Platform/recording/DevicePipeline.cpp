/*
 * Turns a pipeline error into an English sentence chosen by its kind, adding the failure's detail
 * except for an unsupported display.
 */
#include "Platform/recording/DevicePipeline.h"

namespace orvel {

QString DevicePipelineError::description() const
{
    switch (kind) {
    case Kind::unsupportedDisplay:
        return QStringLiteral("Screen recording is not supported on this display server");
    case Kind::grabFailed:
        return QStringLiteral("The display server could not be recorded: %1").arg(detail);
    case Kind::microphoneFailed:
        return QStringLiteral("The microphone could not be recorded: %1").arg(detail);
    case Kind::screenLost:
        return QStringLiteral("The recorded display went away: %1").arg(detail);
    case Kind::microphoneLost:
        return QStringLiteral("The recorded microphone went away: %1").arg(detail);
    case Kind::microphoneStoppedAnswering:
        return QStringLiteral("The recorded microphone stopped answering: %1").arg(detail);
    // The text comes from the nested writer error here, so the pipeline error's own detail is not
    // shown.
    case Kind::movieFailed:
        return QStringLiteral("The movie could not be written: %1").arg(movie.detail);
    }
    // Every enumerator returns above, so only a kind outside the enumeration gives this empty
    // string.
    return {};
}

} // namespace orvel
