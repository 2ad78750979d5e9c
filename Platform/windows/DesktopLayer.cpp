/*
 * Picks the X11 layer or the one that does nothing, so callers get an object either way.
 */
#include "Platform/windows/DesktopLayer.h"

#include "Platform/windows/NullDesktopLayer.h"
#include "Platform/windows/X11DesktopLayer.h"

#include <QGuiApplication>

namespace orvel {

std::unique_ptr<DesktopLayer> DesktopLayer::createForDisplay()
{
    if (qGuiApp) {
        // Null unless Qt runs on X11.
        if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>())
            return std::make_unique<X11DesktopLayer>(x11->connection());
    }
    return std::make_unique<NullDesktopLayer>();
}

} // namespace orvel
