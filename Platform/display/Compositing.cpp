/*
 * Finds a compositing manager by asking the X server, over Qt's own connection, who owns the
 * screen's selection; a missing reply counts as no compositing.
 */
#include "Platform/display/Compositing.h"

#include "Platform/display/X11Atoms.h"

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
    // The screen number follows a dot after the last colon: ":0.1" gives 1, ":0" stays at 0, and a
    // dot inside a host name does not count.
    if (const char* display = std::getenv("DISPLAY")) {
        const QByteArray name(display);
        const qsizetype dot = name.lastIndexOf('.');
        if (dot > name.lastIndexOf(':'))
            screenNumber = name.mid(dot + 1).toInt();
    }
    // A compositing manager owns the selection _NET_WM_CM_S<screen>.
    const QByteArray selection = "_NET_WM_CM_S" + QByteArray::number(screenNumber);
    // Looked up without creating it: a name no client has used can have no owner.
    const xcb_atom_t selectionAtom = internAtom(connection, selection, true);
    if (selectionAtom == XCB_ATOM_NONE)
        return false;
    xcb_get_selection_owner_reply_t* owner
        = xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selectionAtom), nullptr);
    const bool owned = owner && owner->owner != XCB_WINDOW_NONE;
    std::free(owner);
    return owned;
}

} // namespace orvel::Compositing
