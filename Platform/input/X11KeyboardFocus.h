#pragma once

#include "Platform/input/KeyboardFocus.h"

#include <QAbstractNativeEventFilter>
#include <QObject>

#include <xcb/xcb.h>

#include <vector>

namespace orvel {

// The X server's input focus, read and given on the application's own
// connection, which Qt's windows are made on. Under a window manager the
// focus is given by asking it to activate the window, as a task bar does,
// so that it knows which window is active; without one it is set directly.
// The keyboard's coming to a window of this program is read from the focus
// events of that connection, through a native event filter, while asked for.
class X11KeyboardFocus final : public KeyboardFocus, private QAbstractNativeEventFilter {
public:
    explicit X11KeyboardFocus(xcb_connection_t* connection);

    std::optional<quint32> otherProgramsWindow() const override;
    bool giveTo(quint32 window) override;
    void giveToNoWindow() override;
    void tellWhenGivenToThisProgram(std::function<void(QWindow& window)> given) override;

private:
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
    // The window and its ancestors up to the child of the root, in that order.
    std::vector<xcb_window_t> ancestry(xcb_window_t window) const;
    bool hasProperty(xcb_window_t window, xcb_atom_t property) const;
    // The window manager's check window, which names it; none without one.
    std::optional<xcb_window_t> windowManagerWindow() const;
    bool isViewable(xcb_window_t window) const;

    xcb_connection_t* m_connection;
    xcb_window_t m_root = XCB_WINDOW_NONE;
    std::function<void(QWindow&)> m_given;
    // What is told on a later turn of the event loop goes with this object.
    QObject m_laterTurns;
};

} // namespace orvel
