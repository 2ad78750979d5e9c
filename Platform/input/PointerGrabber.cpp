/*
 * Words the failure to take the pointer from the kind alone; device is not read, so the text names
 * the pointer whatever it holds.
 */
#include "Platform/input/PointerGrabber.h"

namespace orvel {

QString PointerGrabError::description() const
{
    switch (kind) {
    case Kind::unsupportedDisplay:
        return QStringLiteral("taking the pointer is not supported on this display server");
    case Kind::heldByAnotherProgram:
        return QStringLiteral("another program holds the pointer");
    case Kind::refused:
        return QStringLiteral("the X server refused to hand over the pointer");
    }
    return {};
}

} // namespace orvel
