#include "Platform/input/X11KeyboardGrabber.h"

#include "Platform/dispatch/MainQueue.h"

#include <QCoreApplication>
#include <QWindow>

#include <cstdint>
#include <cstdlib>

namespace orvel {

X11KeyboardGrabber::X11KeyboardGrabber(xcb_connection_t* connection) : m_connection(connection)
{
    m_retryTimer.setInterval(retryInterval);
    QObject::connect(&m_retryTimer, &QTimer::timeout, [this] { retry(); });
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11KeyboardGrabber::~X11KeyboardGrabber()
{
    // The connection closed with the application and took the grab with it.
    if (connectionIsOpen())
        release();
}

Result<void, KeyboardGrabError> X11KeyboardGrabber::hold(QWindow& window)
{
    assertMainThread("X11KeyboardGrabber::hold");
    if (!connectionIsOpen())
        return Result<void, KeyboardGrabError>::failure(
            {KeyboardGrabError::Kind::unsupportedDisplay, KeyboardGrabError::Device::keyboard});
    if (m_window != &window)
        m_holding = false;
    m_window = &window;
    const Result<void, KeyboardGrabError> grabbed = grabOnServer();
    if (grabbed.isFailure())
        m_retryTimer.start();
    return grabbed;
}

void X11KeyboardGrabber::release()
{
    assertMainThread("X11KeyboardGrabber::release");
    m_retryTimer.stop();
    m_window = nullptr;
    if (!std::exchange(m_holding, false) || !connectionIsOpen())
        return;
    xcb_ungrab_keyboard(m_connection, XCB_CURRENT_TIME);
    // Wait until the server has let go: a flush alone leaves the request in
    // its queue, behind which the next key would still come to us.
    std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
}

Result<void, KeyboardGrabError> X11KeyboardGrabber::grabOnServer()
{
    using Failure = KeyboardGrabError;
    const auto failure = [](Failure::Kind kind) {
        return Result<void, Failure>::failure(Failure{kind, Failure::Device::keyboard});
    };
    // Keys meant for the focused window of ours go there as usual; only the
    // ones another program would have heard come to the grab window.
    const xcb_grab_keyboard_cookie_t grab = xcb_grab_keyboard(
        m_connection, 1, static_cast<xcb_window_t>(m_window->winId()), XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC,
        XCB_GRAB_MODE_ASYNC);
    m_grabSequence = grab.sequence;
    xcb_grab_keyboard_reply_t* reply = xcb_grab_keyboard_reply(m_connection, grab, nullptr);
    const std::uint8_t status = reply ? reply->status : std::uint8_t{XCB_GRAB_STATUS_NOT_VIEWABLE};
    std::free(reply);
    m_holding = status == XCB_GRAB_STATUS_SUCCESS;
    if (status == XCB_GRAB_STATUS_ALREADY_GRABBED)
        return failure(Failure::Kind::heldByAnotherProgram);
    if (!m_holding)
        return failure(Failure::Kind::refused);
    return Result<void, Failure>::success();
}

void X11KeyboardGrabber::retry()
{
    if (!m_window || !connectionIsOpen()) {
        m_retryTimer.stop();
        m_holding = false;
        return;
    }
    if (grabOnServer().isSuccess())
        m_retryTimer.stop();
    else if (!m_retryTimer.isActive())
        m_retryTimer.start();
}

bool X11KeyboardGrabber::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (!m_holding || eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    const std::uint8_t type = event->response_type & ~0x80;
    if (type != XCB_FOCUS_IN && type != XCB_FOCUS_OUT)
        return false;
    // A focus event of an ungrab: a grab of ours ended, the menu's or this
    // one, unless the server sent it before this grab was asked for.
    if (reinterpret_cast<const xcb_focus_in_event_t*>(event)->mode == XCB_NOTIFY_MODE_UNGRAB
        && sentSinceTheGrab(*event)) {
        m_holding = false;
        // After Qt has heard of the ungrab itself.
        QTimer::singleShot(0, &m_retryTimer, [this] { retry(); });
    }
    return false;
}

bool X11KeyboardGrabber::sentSinceTheGrab(const xcb_generic_event_t& event) const
{
    // The server numbers each event with the last request of ours it had
    // read. The focus events of a release the application has not read yet
    // (the scene closed and opened again within one turn of its event loop)
    // come before the grab that followed it, which they did not end. Signed,
    // so that the numbers wrapping round change nothing.
    return static_cast<std::int32_t>(event.full_sequence - m_grabSequence) >= 0;
}

bool X11KeyboardGrabber::connectionIsOpen() const
{
    // Qt closes its connection while the application object goes away.
    return QCoreApplication::instance() && !xcb_connection_has_error(m_connection);
}

} // namespace orvel
