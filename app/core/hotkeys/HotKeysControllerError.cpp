/*
 * Translates a refused key grab into the numeric status the failure is reported with.
 */
#include "app/core/hotkeys/HotKeysControllerError.h"

namespace orvel {

HotKeysControllerError HotKeysControllerError::from(const KeyGrabError& error)
{
    switch (error.kind) {
    case KeyGrabError::Kind::heldByAnotherProgram:
        return {hotKeyExists};
    case KeyGrabError::Kind::unknownKey:
        return {hotKeyInvalid};
    case KeyGrabError::Kind::unsupportedDisplay:
        return {unimplemented};
    case KeyGrabError::Kind::serverError:
        break;
    }
    // Reached by serverError and by a kind value outside the listed ones, so both get a defined
    // result.
    return {internalError};
}

QString HotKeysControllerError::localizedDescription() const
{
    return QStringLiteral("HotKeysController error. OSStatus code: %1").arg(osStatus);
}

} // namespace orvel
