#pragma once

#include "Platform/dispatch/SerialQueue.h"
#include "Platform/grab/ScreenSettling.h"

#include <xcb/xcb.h>

#include <memory>

namespace orvel {

// On an X server. The server handles a client's requests in order, so once
// it answers a request sent after the program's own, those are carried out:
// the windows hidden are unmapped, the pictures and shapes set are on screen.
// A window manager then takes the frame it put around a hidden window off
// the screen in its own time: each hidden window's frame (its top-level
// ancestor) is watched on a connection of our own until the server tells that
// it went (UnmapNotify, DestroyNotify). The waiting is done on a queue of its
// own, not on the main thread.
class X11ScreenSettling final : public ScreenSettling {
public:
    // A window manager that never takes a frame away does not hold the
    // recording up for longer than this.
    static constexpr std::chrono::seconds longestWaitForTheWindowManager{2};

    // The connection must be the application's own: the one its windows are
    // made, hidden, painted and shaped on.
    explicit X11ScreenSettling(xcb_connection_t* connection);
    ~X11ScreenSettling() override;

    void whenWindowsLeft(const std::vector<WId>& windows, Settled settled) override;

private:
    xcb_connection_t* m_connection;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    SerialQueue m_waits;
};

} // namespace orvel
