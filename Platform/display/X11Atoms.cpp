/*
 * Makes one blocking round trip to the server for each call and keeps nothing, so a caller that
 * asks often should cache the atom.
 */
#include "Platform/display/X11Atoms.h"

#include <cstdint>
#include <cstdlib>

namespace orvel {

xcb_atom_t internAtom(xcb_connection_t* connection, const QByteArray& name, bool onlyIfExists)
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection,
        xcb_intern_atom(connection, onlyIfExists ? 1 : 0, static_cast<std::uint16_t>(name.size()), name.constData()),
        nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

} // namespace orvel
