/*
 * Reads the X server's clock by having the server stamp a property change on an unmapped window
 * and waiting for the report. The first now() builds the connection and the window, and later
 * calls reuse them. timeOf() needs neither, as it takes the stamp from the event itself.
 */
#include "Platform/input/X11InputClock.h"

#include <QInputEvent>

#include <cstdlib>

namespace orvel {

struct X11InputClock::Stamper {
    Stamper()
    {
        // Leaves window and property at their none values, which now() and the destructor test
        // before using the connection.
        if (!connection.isOpen())
            return;
        property = connection.atom("_ORVEL_INPUT_CLOCK");
        window = xcb_generate_id(connection.get());
        const quint32 events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(connection.get(), XCB_COPY_FROM_PARENT, window, connection.root(), -1, -1, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
    }

    ~Stamper()
    {
        if (window != XCB_WINDOW_NONE && connection.isOpen()) {
            xcb_destroy_window(connection.get(), window);
            xcb_flush(connection.get());
        }
    }

    std::optional<InputTime> now()
    {
        if (window == XCB_WINDOW_NONE || property == XCB_ATOM_NONE || !connection.isOpen())
            return std::nullopt;
        // Appending nothing changes nothing, and the server still stamps the
        // change it reports. Only this window's property events, and errors,
        // come to this connection.
        xcb_change_property(connection.get(), XCB_PROP_MODE_APPEND, window, property, XCB_ATOM_INTEGER, 32, 0,
                            nullptr);
        // The wait below does not send buffered requests, so without this flush it could block for
        // a report the server was never asked for.
        xcb_flush(connection.get());
        for (;;) {
            const std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> event(
                xcb_wait_for_event(connection.get()), &std::free);
            // A refused change is never reported.
            if (!event || event->response_type == 0)
                return std::nullopt;
            const auto* change = reinterpret_cast<const xcb_property_notify_event_t*>(event.get());
            if ((event->response_type & ~0x80) == XCB_PROPERTY_NOTIFY && change->window == window
                && change->atom == property)
                return InputTime{change->time};
        }
    }

    X11Connection connection;
    xcb_window_t window = XCB_WINDOW_NONE;
    xcb_atom_t property = XCB_ATOM_NONE;
};

X11InputClock::X11InputClock() = default;

// Defined here because unique_ptr needs the complete Stamper to delete it, and the header only
// declares it.
X11InputClock::~X11InputClock() = default;

std::optional<InputTime> X11InputClock::now() const
{
    // The Stamper is kept even when its connection did not open, so a failed opening is not tried
    // again.
    if (!m_stamper)
        m_stamper = std::make_unique<Stamper>();
    return m_stamper->now();
}

std::optional<InputTime> X11InputClock::timeOf(const QInputEvent& event) const
{
    // Qt's xcb platform hands on the X server's time of the event.
    return InputTime{static_cast<quint32>(event.timestamp())};
}

} // namespace orvel
