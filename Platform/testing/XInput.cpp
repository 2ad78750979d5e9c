#include "Platform/testing/XInput.h"

#include "Platform/testing/EventLoop.h"

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QProcess>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <cstdlib>

namespace orvel::testing::XInput {

namespace {

// Long enough for a program that watches the pointer to see each step.
constexpr std::chrono::milliseconds settle{60};

xcb_connection_t* connection()
{
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

xcb_window_t root()
{
    return xcb_setup_roots_iterator(xcb_get_setup(connection())).data->root;
}

void send(std::uint8_t type, std::uint8_t detail, const QPoint& position = {})
{
    xcb_test_fake_input(connection(), type, detail, XCB_CURRENT_TIME, type == XCB_MOTION_NOTIFY ? root() : XCB_NONE,
                        static_cast<std::int16_t>(position.x()), static_cast<std::int16_t>(position.y()), 0);
}

// Waits until the server has handled what was sent, and lets the programs see it.
void settleDown()
{
    std::free(xcb_get_input_focus_reply(connection(), xcb_get_input_focus(connection()), nullptr));
    processEventsFor(settle);
}

// Sends one faked input event and waits until the server has handled it.
void fake(std::uint8_t type, std::uint8_t detail, const QPoint& position = {})
{
    send(type, detail, position);
    settleDown();
}

} // namespace

void moveTo(const QPoint& point)
{
    fake(XCB_MOTION_NOTIFY, 0, point);
}

void warpTo(const QPoint& point)
{
    xcb_warp_pointer(connection(), XCB_NONE, root(), 0, 0, 0, 0, static_cast<std::int16_t>(point.x()),
                     static_cast<std::int16_t>(point.y()));
    settleDown();
}

void press(int button)
{
    fake(XCB_BUTTON_PRESS, static_cast<std::uint8_t>(button));
}

void release(int button)
{
    fake(XCB_BUTTON_RELEASE, static_cast<std::uint8_t>(button));
}

void drag(const QPoint& from, const QPoint& to, int button)
{
    moveTo(from);
    press(button);
    constexpr int steps = 4;
    for (int step = 1; step <= steps; ++step)
        moveTo(from + (to - from) * step / steps);
    release(button);
}

void click(const QPoint& at, int button)
{
    moveTo(at);
    press(button);
    release(button);
}

void tap(const QPoint& at, int button)
{
    moveTo(at);
    send(XCB_BUTTON_PRESS, static_cast<std::uint8_t>(button));
    send(XCB_BUTTON_RELEASE, static_cast<std::uint8_t>(button));
    settleDown();
}

void doubleClick(const QPoint& at, int button)
{
    moveTo(at);
    for (int click = 0; click < 2; ++click) {
        send(XCB_BUTTON_PRESS, static_cast<std::uint8_t>(button));
        send(XCB_BUTTON_RELEASE, static_cast<std::uint8_t>(button));
    }
    settleDown();
}

void key(const QString& name)
{
    QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), name});
    processEventsFor(settle);
}

bool pointerHeldByAnotherProgram()
{
    xcb_grab_pointer_reply_t* reply = xcb_grab_pointer_reply(
        connection(),
        xcb_grab_pointer(connection(), 0, root(), 0, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE,
                         XCB_CURRENT_TIME),
        nullptr);
    const bool held = reply && reply->status == XCB_GRAB_STATUS_ALREADY_GRABBED;
    if (reply && reply->status == XCB_GRAB_STATUS_SUCCESS)
        xcb_ungrab_pointer(connection(), XCB_CURRENT_TIME);
    xcb_flush(connection());
    std::free(reply);
    return held;
}

bool waitForPointerGrab(std::chrono::milliseconds timeout)
{
    // Each look takes the pointer for a moment: look seldom, so that the
    // other program's own attempts to take it do not fail on ours.
    QDeadlineTimer deadline(timeout);
    while (!deadline.hasExpired()) {
        processEventsFor(std::chrono::milliseconds(250));
        if (pointerHeldByAnotherProgram())
            return true;
    }
    return false;
}

} // namespace orvel::testing::XInput
