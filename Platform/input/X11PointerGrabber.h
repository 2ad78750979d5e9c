#pragma once

#include "Platform/display/X11Connection.h"
#include "Platform/input/PointerGrabber.h"

namespace orvel {

// An active pointer grab on the root window, made on a connection of its own
// and selecting no event: the clicks and motions it takes go to nobody. Raw
// events of the X Input extension still reach the root window's listeners
// (X11MouseMonitor) during the grab.
class X11PointerGrabber final : public PointerGrabber {
public:
    X11PointerGrabber();
    ~X11PointerGrabber() override;

    Result<void, PointerGrabError> grab() override;
    void release() override;
    bool isGrabbing() const override { return m_grabbing; }

private:
    // The crosshair of the X cursor font; made once.
    xcb_cursor_t crosshair();

    X11Connection m_connection;
    xcb_cursor_t m_crosshair = XCB_CURSOR_NONE;
    bool m_grabbing = false;
};

} // namespace orvel
