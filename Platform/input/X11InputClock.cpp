#include "Platform/input/X11InputClock.h"

#include <QInputEvent>

#include <cstdlib>
#include <memory>

namespace orvel {

X11InputClock::X11InputClock()
{
    if (!m_connection.isOpen())
        return;
    m_property = m_connection.atom("_ORVEL_INPUT_CLOCK");
    m_window = xcb_generate_id(m_connection.get());
    const quint32 events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(m_connection.get(), XCB_COPY_FROM_PARENT, m_window, m_connection.root(), -1, -1, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
    xcb_flush(m_connection.get());
}

X11InputClock::~X11InputClock()
{
    if (m_window != XCB_WINDOW_NONE && m_connection.isOpen()) {
        xcb_destroy_window(m_connection.get(), m_window);
        xcb_flush(m_connection.get());
    }
}

std::optional<InputTime> X11InputClock::now() const
{
    if (m_window == XCB_WINDOW_NONE || m_property == XCB_ATOM_NONE || !m_connection.isOpen())
        return std::nullopt;
    // Appending nothing changes nothing, and the server still stamps the
    // change it reports. Only this window's property events come to this
    // connection.
    xcb_change_property(m_connection.get(), XCB_PROP_MODE_APPEND, m_window, m_property, XCB_ATOM_INTEGER, 32, 0,
                        nullptr);
    xcb_flush(m_connection.get());
    for (;;) {
        const std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> event(xcb_wait_for_event(m_connection.get()),
                                                                              &std::free);
        if (!event)
            return std::nullopt;
        const auto* change = reinterpret_cast<const xcb_property_notify_event_t*>(event.get());
        if ((event->response_type & ~0x80) == XCB_PROPERTY_NOTIFY && change->window == m_window
            && change->atom == m_property)
            return InputTime{change->time};
    }
}

std::optional<InputTime> X11InputClock::timeOf(const QInputEvent& event) const
{
    // Qt's xcb platform hands on the X server's time of the event.
    return InputTime{static_cast<quint32>(event.timestamp())};
}

} // namespace orvel
