#pragma once

#include <QByteArray>

#include <xcb/xcb.h>

namespace orvel {

// The server's atom for the name, asked and waited for on the connection;
// XCB_ATOM_NONE when no answer came (a closed connection) or, with
// onlyIfExists, when no client has named the atom yet.
xcb_atom_t internAtom(xcb_connection_t* connection, const QByteArray& name, bool onlyIfExists = false);

} // namespace orvel
