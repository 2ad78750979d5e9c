#include "Platform/windows/X11WindowManagerHints.h"

#include <QWindow>

#include <array>
#include <cstdlib>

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
    xcb_flush(m_connection);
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

} // namespace orvel
