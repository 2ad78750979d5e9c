#pragma once

#include "Platform/display/X11Connection.h"
#include "Platform/input/InputClock.h"

namespace orvel {

// The X server's clock. Qt gives its own input events the server's time of
// them; the server's time now is asked of the server, on a connection of our
// own, as the time of a change to a property of a window nobody sees.
class X11InputClock final : public InputClock {
public:
    X11InputClock();
    ~X11InputClock() override;

    std::optional<InputTime> now() const override;
    std::optional<InputTime> timeOf(const QInputEvent& event) const override;

private:
    X11Connection m_connection;
    xcb_window_t m_window = XCB_WINDOW_NONE;
    xcb_atom_t m_property = XCB_ATOM_NONE;
};

} // namespace orvel
