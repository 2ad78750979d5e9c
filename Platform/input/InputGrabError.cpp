/*
 * Words the failure to take an input device, with the device's name filled into one sentence for
 * each kind.
 */
#include "Platform/input/InputGrabError.h"

namespace orvel {

QString InputGrabError::description() const
{
    // For example, heldByAnotherProgram with Device::keyboard gives "another program holds the
    // keyboard".
    const QString what = device == Device::pointer ? QStringLiteral("pointer") : QStringLiteral("keyboard");
    switch (kind) {
    case Kind::unsupportedDisplay:
        return QStringLiteral("taking the %1 is not supported on this display server").arg(what);
    case Kind::heldByAnotherProgram:
        return QStringLiteral("another program holds the %1").arg(what);
    case Kind::refused:
        return QStringLiteral("the X server refused to hand over the %1").arg(what);
    }
    return {};
}

} // namespace orvel
