#pragma once

#include "Platform/display/X11Connection.h"

#include <cstdint>
#include <vector>

namespace orvel::Screenshots {

// Tells whether Escape went down anywhere on the desktop, without taking the
// key from anyone: raw key presses of the X Input extension (2.1 or later),
// selected on the root window of a connection of its own, which the server
// sends also while another program (the area selector) holds the keyboard.
// The selector looks at the keyboard only now and then and misses a quick
// tap; this does not. Used from one thread, which need not be the main one.
// Without an X server or the extension it never reports a press.
class EscapeWatch {
public:
    EscapeWatch();

    EscapeWatch(const EscapeWatch&) = delete;
    EscapeWatch& operator=(const EscapeWatch&) = delete;

    // Whether Escape was pressed since the watch was made; reads, without
    // waiting, what the server has sent.
    bool escapePressed();

private:
    X11Connection m_connection;
    std::uint8_t m_inputOpcode = 0;
    std::vector<std::uint8_t> m_escapeKeycodes;
    bool m_pressed = false;
};

} // namespace orvel::Screenshots
