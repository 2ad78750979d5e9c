#include "Platform/grab/ScreenGrabber.h"

#include "Platform/grab/X11ScreenGrabber.h"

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
    return {};
}

std::unique_ptr<ScreenGrabber> ScreenGrabber::createForDisplay()
{
    // Without an X server the grabber's own connection fails, and with it
    // every grab, as unsupportedDisplay.
    return std::make_unique<X11ScreenGrabber>();
}

} // namespace orvel
