#pragma once

#include "Platform/display/X11Connection.h"

#include <chrono>
#include <functional>

namespace orvel::Screenshots {

// Waits until no other program holds the keyboard. The selector takes the
// keyboard for its keys; started while another program holds it, as a
// virtual machine's or a remote desktop's window does for as long as it
// likes, it runs without them, and holds the pointer with nothing on the
// screen to show for it. Whether the keyboard is free is asked of the X
// server by taking it, on a connection of its own, and letting go at once.
// Used from one thread, which need not be the main one. Without an X server
// the keyboard counts as free.
class FreeKeyboardWait {
public:
    enum class Outcome {
        free,
        // Another program still held it when the time was up.
        held,
        // The caller asked to stop waiting.
        stopped,
    };

    // How often the keyboard is asked for while another program holds it.
    static constexpr std::chrono::milliseconds retryInterval{50};

    FreeKeyboardWait();

    FreeKeyboardWait(const FreeKeyboardWait&) = delete;
    FreeKeyboardWait& operator=(const FreeKeyboardWait&) = delete;

    // Returns as soon as the keyboard is free, once `limit` has passed with
    // it held, or once stopWanted (asked between tries) answers true.
    Outcome wait(std::chrono::milliseconds limit, const std::function<bool()>& stopWanted);

private:
    bool keyboardIsFree();

    X11Connection m_connection;
};

} // namespace orvel::Screenshots
