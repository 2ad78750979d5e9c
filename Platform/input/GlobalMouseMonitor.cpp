/*
 * Puts the reason a mouse monitor could not start into words.
 */
#include "Platform/input/GlobalMouseMonitor.h"

namespace orvel {

QString GlobalMouseMonitorError::description() const
{
    switch (kind) {
    case Kind::unsupportedDisplay:
        return QStringLiteral("watching the mouse is not supported on this display server");
    case Kind::noInputExtension:
        return QStringLiteral("the X server lacks the X Input extension 2.1 or later");
    case Kind::selectionRefused:
        return QStringLiteral("the X server refused to report raw mouse events");
    }
    // Reached only when kind holds a value outside the enumeration, which gives an empty string.
    return {};
}

} // namespace orvel
