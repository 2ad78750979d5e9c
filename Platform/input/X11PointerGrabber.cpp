#include "Platform/input/X11PointerGrabber.h"

#include "Platform/dispatch/MainQueue.h"

#include <cstdlib>

namespace orvel {

namespace {

// The crosshair glyph of the standard cursor font and its mask, the glyph after it.
constexpr std::uint16_t crosshairGlyph = 34;

} // namespace

X11PointerGrabber::X11PointerGrabber() = default;

X11PointerGrabber::~X11PointerGrabber()
{
    if (!m_connection.isOpen())
        return;
    release();
    if (m_crosshair != XCB_CURSOR_NONE)
        xcb_free_cursor(m_connection.get(), m_crosshair);
    xcb_flush(m_connection.get());
}

Result<void, PointerGrabError> X11PointerGrabber::grab()
{
    assertMainThread("X11PointerGrabber::grab");
    using Failure = PointerGrabError;
    const auto failure = [](Failure::Kind kind) { return Result<void, Failure>::failure(Failure{kind}); };
    if (!m_connection.isOpen())
        return failure(Failure::Kind::unsupportedDisplay);
    if (m_grabbing)
        return Result<void, Failure>::success();
    xcb_connection_t* connection = m_connection.get();
    // Without our own windows in the grab and with no event selected, the
    // grabbed clicks and motions are delivered to nobody.
    xcb_grab_pointer_reply_t* reply = xcb_grab_pointer_reply(
        connection,
        xcb_grab_pointer(connection, 0, m_connection.root(), 0, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC,
                         XCB_WINDOW_NONE, crosshair(), XCB_CURRENT_TIME),
        nullptr);
    const std::uint8_t status = reply ? reply->status : std::uint8_t{XCB_GRAB_STATUS_NOT_VIEWABLE};
    std::free(reply);
    if (status == XCB_GRAB_STATUS_ALREADY_GRABBED)
        return failure(Failure::Kind::heldByAnotherProgram);
    if (status != XCB_GRAB_STATUS_SUCCESS)
        return failure(Failure::Kind::refused);
    m_grabbing = true;
    return Result<void, Failure>::success();
}

void X11PointerGrabber::release()
{
    assertMainThread("X11PointerGrabber::release");
    if (!m_grabbing)
        return;
    m_grabbing = false;
    xcb_connection_t* connection = m_connection.get();
    xcb_ungrab_pointer(connection, XCB_CURRENT_TIME);
    // Wait until the server has let go: a flush alone leaves the request in
    // the server's queue, and a busy server may first serve another program's
    // click or grab, which would still meet ours.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

xcb_cursor_t X11PointerGrabber::crosshair()
{
    if (m_crosshair != XCB_CURSOR_NONE)
        return m_crosshair;
    xcb_connection_t* connection = m_connection.get();
    const xcb_font_t font = xcb_generate_id(connection);
    const char name[] = "cursor";
    xcb_open_font(connection, font, sizeof name - 1, name);
    m_crosshair = xcb_generate_id(connection);
    // Black on white, as the desktop's own crosshairs are.
    xcb_create_glyph_cursor(connection, m_crosshair, font, font, crosshairGlyph, crosshairGlyph + 1, 0, 0, 0,
                            0xffff, 0xffff, 0xffff);
    xcb_close_font(connection, font);
    return m_crosshair;
}

} // namespace orvel
