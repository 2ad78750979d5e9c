#pragma once

#include "Platform/PlatformCapabilities.h"
#include "Platform/windows/WindowInputShape.h"

#include <xcb/xcb.h>

namespace orvel {

// The input shape of the X server's SHAPE extension: the server itself sends
// the clicks outside the shape to the window below.
class X11WindowInputShape final : public WindowInputShape {
public:
    static constexpr PlatformCapabilities capabilities = PlatformCapability::inputPassThrough;

    // The connection must be the application's own (the one its windows are
    // made on), so that the shape of a window follows its creation.
    explicit X11WindowInputShape(xcb_connection_t* connection);

    void setInputRegion(QWindow& window, const QRegion& region) override;
    void resetInputRegion(QWindow& window) override;

private:
    xcb_connection_t* m_connection;
};

} // namespace orvel
