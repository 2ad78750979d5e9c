/*
 * Turns each kind of grab failure into fixed, untranslated English text.
 */
#include "Platform/grab/ScreenGrabber.h"

namespace orvel {

QString ScreenGrabError::description() const
{
    switch (kind) {
    case Kind::unsupportedDisplay:
        return QStringLiteral("reading the screen is not supported on this display server");
    case Kind::outsideScreen:
        return QStringLiteral("the rectangle lies outside the screen");
    case Kind::unsupportedPixelFormat:
        return QStringLiteral("the screen's pixel format is not supported");
    case Kind::serverError:
        return QStringLiteral("the display server could not read the screen");
    }
    // Reached only by a value outside the enumeration; with no default case, compilers can warn
    // when a new kind lacks its text.
    return {};
}

} // namespace orvel
