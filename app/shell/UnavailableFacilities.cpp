/*
 * Asks the loader about each facility in its list and logs an info line for each one without
 * capabilities. A switch over the facilities gives the wording.
 */
#include "app/shell/UnavailableFacilities.h"

namespace orvel {

namespace {

QString unavailableLine(PlatformFacility facility)
{
    // There is no default case, so that a compiler that checks switches can warn of a facility
    // added without its line.
    switch (facility) {
    case PlatformFacility::screenGrab:
        return QStringLiteral("Screen grabs are not available on this display server");
    case PlatformFacility::pointerInput:
        return QStringLiteral("Watching the mouse is not available on this display server");
    case PlatformFacility::windowList:
        return QStringLiteral("The window list is not available on this display server");
    case PlatformFacility::globalKeys:
        return QStringLiteral("Global hot keys are not available on this display server");
    case PlatformFacility::desktopLayer:
        return QStringLiteral("Hiding the desktop icons is not available on this display server");
    case PlatformFacility::inputShape:
        return QStringLiteral("Clicking through the recording's frame is not available on this display server");
    }
    // Reached only by a value outside the cases above, which would be logged as an empty line.
    return {};
}

} // namespace

void logUnavailableFacilities(const PlatformLoader& loader, LogService& log)
{
    for (PlatformFacility facility : PlatformLoader::allFacilities) {
        if (!loader.capabilities(facility))
            log.info(unavailableLine(facility), true, {});
    }
}

} // namespace orvel
