#include "Platform/display/Compositing.h"

#include <QByteArray>
#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>

namespace orvel::Compositing {

bool isActive()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11) {
        // Wayland compositors always blend.
        return qGuiApp != nullptr;
    }
    xcb_connection_t* connection = x11->connection();
    int screenNumber = 0;
    if (const char* display = std::getenv("DISPLAY")) {
        const QByteArray name(display);
        const qsizetype dot = name.lastIndexOf('.');
        if (dot > name.lastIndexOf(':'))
            screenNumber = name.mid(dot + 1).toInt();
    }
    // A compositing manager owns the selection _NET_WM_CM_S<screen>.
    const QByteArray selection = "_NET_WM_CM_S" + QByteArray::number(screenNumber);
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, static_cast<std::uint16_t>(selection.size()), selection.constData()),
        nullptr);
    const xcb_atom_t selectionAtom = atom ? atom->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(atom);
    if (selectionAtom == XCB_ATOM_NONE)
        return false;
    xcb_get_selection_owner_reply_t* owner
        = xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selectionAtom), nullptr);
    const bool owned = owner && owner->owner != XCB_WINDOW_NONE;
    std::free(owner);
    return owned;
}

} // namespace orvel::Compositing
