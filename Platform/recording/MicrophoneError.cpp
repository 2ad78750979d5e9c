/*
 * Puts a microphone failure into an English sentence by its kind, with the source name and, except
 * for an unknown source, the detail.
 */
#include "Platform/recording/MicrophoneError.h"

namespace orvel {

QString MicrophoneError::description() const
{
    switch (kind) {
    case Kind::unknownSource:
        return QStringLiteral("The sound server has no microphone \"%1\"").arg(sourceName);
    case Kind::refused:
        // Both texts go in with one call, so a "%2" within the source name is not taken for a
        // place to fill.
        return QStringLiteral("The sound server refused the microphone \"%1\": %2").arg(sourceName, detail);
    case Kind::vanished:
        return QStringLiteral("The microphone \"%1\" went away: %2").arg(sourceName, detail);
    case Kind::unanswered:
        return QStringLiteral("The microphone \"%1\" could not be opened: %2").arg(sourceName, detail);
    case Kind::stoppedAnswering:
        return QStringLiteral("The microphone \"%1\" stopped answering: %2").arg(sourceName, detail);
    }
    return {};
}

} // namespace orvel
