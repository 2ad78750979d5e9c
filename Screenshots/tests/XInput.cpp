/*
 * Drives the pointer and keyboard by running one xdotool process per action, and detects pointer
 * grabs over the application's own X connection. The input helpers all go through xdotool, which
 * blocks until the process ends and then runs the event loop for the settle time, so that input
 * arrives as separate, spaced steps.
 */
#include "XInput.h"

#include "Platform/testing/EventLoop.h"

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QProcess>

#include <xcb/xcb.h>

#include <cstdlib>

namespace orvel::tests::XInput {

namespace {

// Long enough for a program that watches the pointer to see each step.
constexpr std::chrono::milliseconds settle{60};

QString number(int value)
{
    return QString::number(value);
}

} // namespace

void xdotool(const QStringList& arguments)
{
    QProcess::execute(QStringLiteral("xdotool"), arguments);
    testing::processEventsFor(settle);
}

void moveTo(const QPoint& point)
{
    xdotool({QStringLiteral("mousemove"), number(point.x()), number(point.y())});
}

void drag(const QPoint& from, const QPoint& to, int button)
{
    moveTo(from);
    xdotool({QStringLiteral("mousedown"), number(button)});
    constexpr int steps = 4;
    // Multiplying before dividing makes the last step land exactly on the target: from (0, 0) to
    // (100, 40) the pointer visits (25, 10), (50, 20), (75, 30) and (100, 40).
    for (int step = 1; step <= steps; ++step)
        moveTo(from + (to - from) * step / steps);
    xdotool({QStringLiteral("mouseup"), number(button)});
}

void click(const QPoint& at, int button)
{
    moveTo(at);
    xdotool({QStringLiteral("mousedown"), number(button)});
    xdotool({QStringLiteral("mouseup"), number(button)});
}

void key(const QString& name)
{
    xdotool({QStringLiteral("key"), name});
}

bool pointerHeldByAnotherProgram()
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11->connection();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    // The server answers ALREADY_GRABBED when some other client has the pointer; a missing reply
    // counts as not held.
    xcb_grab_pointer_reply_t* reply = xcb_grab_pointer_reply(
        connection,
        xcb_grab_pointer(connection, 0, root, 0, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE,
                         XCB_CURRENT_TIME),
        nullptr);
    const bool held = reply && reply->status == XCB_GRAB_STATUS_ALREADY_GRABBED;
    // A successful try has taken the pointer for this program, so it is given back at once; the
    // flush below sends that buffered request.
    if (reply && reply->status == XCB_GRAB_STATUS_SUCCESS)
        xcb_ungrab_pointer(connection, XCB_CURRENT_TIME);
    xcb_flush(connection);
    std::free(reply);
    return held;
}

bool waitForPointerGrab(std::chrono::milliseconds timeout)
{
    // Each look takes the pointer for a moment: look seldom, so that the
    // other program's own attempts to take it do not fail on ours.
    QDeadlineTimer deadline(timeout);
    // The pause comes before each look, so a zero timeout returns false without trying a grab.
    while (!deadline.hasExpired()) {
        testing::processEventsFor(std::chrono::milliseconds(250));
        if (pointerHeldByAnotherProgram())
            return true;
    }
    return false;
}

} // namespace orvel::tests::XInput
