/*
 * Puts a failed grab's reason into words, where only the text for serverError carries the server's
 * own code.
 */
#include "Platform/hotkeys/GlobalKeyGrabber.h"

namespace orvel {

QString KeyGrabError::description() const
{
    switch (kind) {
    case Kind::heldByAnotherProgram:
        return QStringLiteral("the key combination is held by another program");
    case Kind::unknownKey:
        return QStringLiteral("no key of this keyboard types the key");
    case Kind::unsupportedDisplay:
        return QStringLiteral("global hot keys are not supported on this display server");
    case Kind::serverError:
        // Leaves the switch for the return below, so a value outside the enumerators gets that
        // text too.
        break;
    }
    return QStringLiteral("the display server refused the key grab (error %1)").arg(serverErrorCode);
}

} // namespace orvel
