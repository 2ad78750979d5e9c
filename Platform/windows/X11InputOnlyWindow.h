#pragma once

#include "Platform/windows/InputOnlyWindow.h"

#include <QAbstractNativeEventFilter>

#include <xcb/xcb.h>

#include <optional>

namespace orvel {

// An override-redirect window of the X server's InputOnly class: the server
// draws nothing of it, and sends the button and motion events over it to this
// client, where Qt, not knowing the window, leaves them to this object's
// native event filter.
class X11InputOnlyWindow final : public InputOnlyWindow, private QAbstractNativeEventFilter {
public:
    // The connection must be the application's own, the one Qt reads events
    // from and makes the windows on that this one is stacked against.
    X11InputOnlyWindow(xcb_connection_t* connection, MouseHandler handler);
    ~X11InputOnlyWindow() override;

    void cover(QWindow& above, const QRect& rect) override;
    void uncover() override;
    bool isCovering() const override { return m_covering; }

private:
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
    void create(xcb_window_t root);
    // The child of the root that holds the window: its frame under a
    // reparenting window manager, else the window itself.
    xcb_window_t topLevelOf(xcb_window_t window, xcb_window_t& root) const;
    int clickCount(const QPointF& position, xcb_timestamp_t time);

    xcb_connection_t* m_connection;
    MouseHandler m_handler;
    xcb_window_t m_window = XCB_NONE;
    bool m_covering = false;
    // The ratio of the window it was last stacked under: device pixels per
    // device-independent pixel.
    qreal m_ratio = 1;
    struct Press {
        QPointF position;
        xcb_timestamp_t time;
        int count;
    };
    std::optional<Press> m_lastPress;
};

} // namespace orvel
