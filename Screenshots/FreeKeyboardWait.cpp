#include "Screenshots/FreeKeyboardWait.h"

#include <QDeadlineTimer>

#include <cstdint>
#include <cstdlib>
#include <thread>

namespace orvel::Screenshots {

FreeKeyboardWait::FreeKeyboardWait() = default;

FreeKeyboardWait::Outcome FreeKeyboardWait::wait(std::chrono::milliseconds limit,
                                                 const std::function<bool()>& stopWanted)
{
    const QDeadlineTimer deadline(limit);
    while (!keyboardIsFree()) {
        if (stopWanted && stopWanted())
            return Outcome::stopped;
        if (deadline.hasExpired())
            return Outcome::held;
        std::this_thread::sleep_for(retryInterval);
    }
    return Outcome::free;
}

bool FreeKeyboardWait::keyboardIsFree()
{
    if (!m_connection.isOpen())
        return true;
    xcb_connection_t* connection = m_connection.get();
    xcb_grab_keyboard_reply_t* reply = xcb_grab_keyboard_reply(
        connection,
        xcb_grab_keyboard(connection, 0, m_connection.root(), XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC,
                          XCB_GRAB_MODE_ASYNC),
        nullptr);
    const std::uint8_t status = reply ? reply->status : std::uint8_t{XCB_GRAB_STATUS_SUCCESS};
    std::free(reply);
    if (status == XCB_GRAB_STATUS_SUCCESS) {
        xcb_ungrab_keyboard(connection, XCB_CURRENT_TIME);
        // Let go before the selector asks: the server has done the ungrab
        // once it answers a request sent after it.
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    }
    // A grab that is refused for another reason (the root not viewable, a
    // time out of order) is no other program's hold: the selector tries.
    return status != XCB_GRAB_STATUS_ALREADY_GRABBED && status != XCB_GRAB_STATUS_FROZEN;
}

} // namespace orvel::Screenshots
