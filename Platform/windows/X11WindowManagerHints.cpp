#include "Platform/windows/X11WindowManagerHints.h"

#include <QWindow>

#include <array>
#include <cstdlib>
#include <cstring>

namespace orvel {

namespace {

// _MOTIF_WM_HINTS: flags, functions, decorations, input mode, status.
namespace Motif {
constexpr std::uint32_t functionsNamed = 1, decorationsNamed = 2;
constexpr std::uint32_t move = 4, close = 32;
constexpr std::uint32_t border = 2, title = 8, menu = 16;
} // namespace Motif

} // namespace

X11WindowManagerHints::X11WindowManagerHints(xcb_connection_t* connection)
    : m_connection(connection)
    , m_root(xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root)
{
}

void X11WindowManagerHints::askForCloseButtonOnly(QWindow& window)
{
    const auto native = static_cast<xcb_window_t>(window.winId());
    // Qt names resizing among the functions, and a resize handle among the
    // decorations, of every titled window; a window of fixed size has neither.
    const std::array<std::uint32_t, 5> motif{Motif::functionsNamed | Motif::decorationsNamed,
                                             Motif::move | Motif::close, Motif::border | Motif::title | Motif::menu,
                                             0, 0};
    const xcb_atom_t motifHints = atom("_MOTIF_WM_HINTS");
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, native, motifHints, motifHints, 32, motif.size(),
                        motif.data());
    // Openbox leaves minimise and maximise to every window whatever its Motif
    // functions say, on purpose, and takes both away from toolbars and menus
    // alone. A toolbar it draws with a title and a close button, focuses and
    // lists as any other window; elsewhere a toolbar loses its title bar, so
    // only openbox is told so. It reads the type when it takes the window in.
    if (windowManagerName() == "Openbox") {
        const xcb_atom_t toolbar = atom("_NET_WM_WINDOW_TYPE_TOOLBAR");
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, native, atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM,
                            32, 1, &toolbar);
    }
    xcb_flush(m_connection);
}

QByteArray X11WindowManagerHints::windowManagerName() const
{
    const QByteArray check = property(m_root, atom("_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW);
    if (check.size() != sizeof(xcb_window_t))
        return {};
    xcb_window_t supporting = XCB_WINDOW_NONE;
    std::memcpy(&supporting, check.constData(), sizeof supporting);
    return property(supporting, atom("_NET_WM_NAME"), atom("UTF8_STRING"));
}

xcb_atom_t X11WindowManagerHints::atom(const QByteArray& name) const
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 0, static_cast<std::uint16_t>(name.size()), name.constData()),
        nullptr);
    const xcb_atom_t found = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return found;
}

QByteArray X11WindowManagerHints::property(xcb_window_t window, xcb_atom_t property, xcb_atom_t type) const
{
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, window, property, type, 0, 256), nullptr);
    QByteArray value;
    if (reply && reply->type == type)
        value = QByteArray(static_cast<const char*>(xcb_get_property_value(reply)),
                           xcb_get_property_value_length(reply));
    std::free(reply);
    return value;
}

} // namespace orvel
