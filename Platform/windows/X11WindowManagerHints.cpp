#include "Platform/windows/X11WindowManagerHints.h"

#include "Platform/display/X11Atoms.h"

#include <QWindow>

#include <array>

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
    const xcb_atom_t motifHints = internAtom(m_connection, "_MOTIF_WM_HINTS");
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, native, motifHints, motifHints, 32, motif.size(),
                        motif.data());
    xcb_flush(m_connection);
}


} // namespace orvel
