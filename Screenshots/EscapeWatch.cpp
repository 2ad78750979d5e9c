/*
 * Sets up, once in the constructor, a private X connection that receives raw key presses, and
 * later drains that connection's queue whenever it is asked about Escape. Each setup step that
 * fails returns early and leaves m_inputOpcode at 0, which escapePressed() takes as nothing to
 * watch. A press once seen stays in m_pressed, so a watch serves for one selection.
 */
#include "Screenshots/EscapeWatch.h"

#include <xcb/xcb_keysyms.h>
#include <xcb/xinput.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace orvel::Screenshots {

namespace {

constexpr xcb_keysym_t escapeKeysym = 0xff1b; // XK_Escape

// xcb hands out replies, errors and events as malloc'ed memory that the caller frees; a null one
// gives an empty pointer, which tests as false.
template<class Reply>
std::unique_ptr<Reply, decltype(&std::free)> owned(Reply* reply)
{
    return {reply, &std::free};
}

} // namespace

EscapeWatch::EscapeWatch()
{
    if (!m_connection.isOpen())
        return;
    xcb_connection_t* connection = m_connection.get();
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_input_id);
    if (!extension || !extension->present)
        return;
    // Raw events reach the root window during other clients' grabs from 2.1 on.
    const auto version
        = owned(xcb_input_xi_query_version_reply(connection, xcb_input_xi_query_version(connection, 2, 2), nullptr));
    if (!version || (version->major_version == 2 && version->minor_version < 1))
        return;

    const std::unique_ptr<xcb_key_symbols_t, decltype(&xcb_key_symbols_free)> symbols(
        xcb_key_symbols_alloc(connection), &xcb_key_symbols_free);
    // Several keys may carry Escape, so all their codes are kept; the list ends with
    // XCB_NO_SYMBOL.
    if (const auto codes = owned(xcb_key_symbols_get_keycode(symbols.get(), escapeKeysym))) {
        for (const xcb_keycode_t* code = codes.get(); *code != XCB_NO_SYMBOL; ++code)
            m_escapeKeycodes.push_back(*code);
    }
    // The request reads the mask bits directly behind the header, whose 1 is the count of 32-bit
    // mask words that follow.
    struct {
        xcb_input_event_mask_t header;
        std::uint32_t bits;
    } mask{{XCB_INPUT_DEVICE_ALL_MASTER, 1}, XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS};
    // Answered: the presses after this one reach the watch.
    if (const auto error = owned(xcb_request_check(
            connection, xcb_input_xi_select_events_checked(connection, m_connection.root(), 1, &mask.header))))
        return;
    // Set last, since a nonzero opcode marks the whole setup as done.
    m_inputOpcode = extension->major_opcode;
}

bool EscapeWatch::escapePressed()
{
    if (m_inputOpcode == 0 || m_pressed)
        return m_pressed;
    while (const auto event = owned(xcb_poll_for_event(m_connection.get()))) {
        const auto* generic = reinterpret_cast<const xcb_ge_generic_event_t*>(event.get());
        // The top bit only marks events sent by another client, so it is masked off. Generic
        // events are shared by extensions, hence the opcode check before the event type is
        // trusted.
        if ((generic->response_type & ~0x80) != XCB_GE_GENERIC || generic->extension != m_inputOpcode
            || generic->event_type != XCB_INPUT_RAW_KEY_PRESS)
            continue;
        const auto* press = reinterpret_cast<const xcb_input_raw_key_press_event_t*>(event.get());
        if (std::ranges::find(m_escapeKeycodes, press->detail) != m_escapeKeycodes.end())
            m_pressed = true;
    }
    return m_pressed;
}

} // namespace orvel::Screenshots
