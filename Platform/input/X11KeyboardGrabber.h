#pragma once

#include "Platform/input/KeyboardGrabber.h"

#include <QAbstractNativeEventFilter>
#include <QPointer>
#include <QTimer>

#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>

namespace orvel {

// An active keyboard grab on one of the application's windows, made on the
// application's own X connection: the keys it takes arrive where Qt reads its
// events, and Qt hands each to its focus window, or to the grab window while
// another program has the focus.
//
// A grab the server refuses is asked for again every retryInterval. Qt grabs
// the keyboard itself for an open menu and lets it go when the menu closes,
// which ends ours too: the focus events of that ungrab, read through a native
// event filter, start the next attempt.
class X11KeyboardGrabber final : public KeyboardGrabber, private QAbstractNativeEventFilter {
public:
    static constexpr std::chrono::milliseconds retryInterval{50};

    // The connection must be the application's own, the one Qt reads events from.
    explicit X11KeyboardGrabber(xcb_connection_t* connection);
    ~X11KeyboardGrabber() override;

    Result<void, KeyboardGrabError> hold(QWindow& window) override;
    void release() override;
    bool isHolding() const override { return m_holding; }

private:
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
    Result<void, KeyboardGrabError> grabOnServer();
    void retry();
    bool sentSinceTheGrab(const xcb_generic_event_t& event) const;
    bool connectionIsOpen() const;

    xcb_connection_t* m_connection;
    // The window the keyboard is wanted for; none once released.
    QPointer<QWindow> m_window;
    bool m_holding = false;
    // The request number of the latest grab asked for.
    std::uint32_t m_grabSequence = 0;
    QTimer m_retryTimer;
};

} // namespace orvel
