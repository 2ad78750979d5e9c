/*
 * Turns the kind of a failed start into readable text and puts its detail, such as a folder or a
 * system error, into it.
 */
#include "Platform/instance/SingleInstance.h"

namespace orvel {

QString SingleInstanceError::description() const
{
    switch (kind) {
    case Kind::noRuntimeFolder:
        return QStringLiteral("No runtime folder for the single-instance channel: %1").arg(detail);
    case Kind::unsafeRuntimeFolder:
        return QStringLiteral("The runtime folder is open to other users, so no single-instance channel is made there: %1")
            .arg(detail);
    case Kind::channelFailed:
        return QStringLiteral("The single-instance channel failed: %1").arg(detail);
    case Kind::instanceUnreachable:
    case Kind::requestTooLarge:
        return QStringLiteral("Orvel is already running but did not take this start's request: %1").arg(detail);
    case Kind::instanceEnding:
        return QStringLiteral("Orvel is still ending: %1. Start it again once it has ended.").arg(detail);
    }
    // Reached only by a value outside the enumerators; without a default case, compilers can warn
    // about a new Kind that has no text.
    return detail;
}

} // namespace orvel
