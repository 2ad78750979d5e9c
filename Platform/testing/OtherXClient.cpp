/*
 * Acts on the X server through an XCB connection of its own: it fakes keys with XTEST, takes grabs
 * and the focus, and frames windows as a window manager does. A key's name becomes a keysym
 * through KeySymbols, then a key code through the symbol table kept in Connection, which has to be
 * read anew after each change of the mapping. XCB buffers requests, so the methods that change
 * something flush them, wait for an answer or end in sync().
 */
#include "Platform/testing/OtherXClient.h"

#include "Platform/hotkeys/KeySymbols.h"

#include <QDeadlineTimer>
#include <QThread>

#include <gtest/gtest.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

#include <cstdlib>
#include <string>

namespace orvel::testing {

// The header states these numbers without including xcb; the build stops here if they differ from
// the protocol's.
static_assert(XModifier::shift == XCB_MOD_MASK_SHIFT);
static_assert(XModifier::lock == XCB_MOD_MASK_LOCK);
static_assert(XModifier::control == XCB_MOD_MASK_CONTROL);
static_assert(XModifier::mod2 == XCB_MOD_MASK_2);
static_assert(OtherXClient::noKeycode == XCB_NO_SYMBOL);

namespace {

template<class Reply>
using ReplyPointer = std::unique_ptr<Reply, decltype(&std::free)>;

// Replies, errors and events from xcb are allocated with malloc and belong to the caller. A null
// one may be passed too: the deleter is not run for it.
template<class Reply>
ReplyPointer<Reply> own(Reply* reply)
{
    return ReplyPointer<Reply>(reply, &std::free);
}

// The keysym of the key name; a name the tables lack fails the test and
// stands for no key.
xcb_keysym_t keysymNamed(std::string_view key)
{
    const std::optional<quint32> keysym = KeySymbols::fromName(key);
    if (!keysym)
        ADD_FAILURE() << "no X keysym is named \"" << key << '"';
    return keysym.value_or(XCB_NO_SYMBOL);
}

} // namespace

// xcb_connect() gives a connection object even when it fails, so the error has to be asked for,
// and the object is disconnected in either case. After a failure root stays 0 and keySymbols null.
struct OtherXClient::Connection {
    explicit Connection(const QByteArray& display)
        : connection(xcb_connect(display.isEmpty() ? nullptr : display.constData(), nullptr))
    {
        if (xcb_connection_has_error(connection))
            return;
        root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        keySymbols = xcb_key_symbols_alloc(connection);
    }

    ~Connection()
    {
        // The table was made from the connection, so it goes first.
        if (keySymbols)
            xcb_key_symbols_free(keySymbols);
        xcb_disconnect(connection);
    }

    xcb_connection_t* connection;
    xcb_window_t root = 0;
    xcb_key_symbols_t* keySymbols = nullptr;
    // The window that takes the focus, made at the first takeFocus().
    xcb_window_t focusWindow = XCB_WINDOW_NONE;
};

OtherXClient::OtherXClient(const QByteArray& display)
    : m_x(std::make_unique<Connection>(display))
{
}

// Defined here, where Connection is complete, as the unique_ptr needs to delete it.
OtherXClient::~OtherXClient() = default;

bool OtherXClient::isConnected() const
{
    return xcb_connection_has_error(m_x->connection) == 0;
}

void OtherXClient::press(std::string_view key)
{
    pressKeycode(keycode(key));
}

void OtherXClient::release(std::string_view key)
{
    releaseKeycode(keycode(key));
}

void OtherXClient::pressKeycode(Keycode code)
{
    fakeKey(XCB_KEY_PRESS, code);
}

void OtherXClient::releaseKeycode(Keycode code)
{
    fakeKey(XCB_KEY_RELEASE, code);
}

// With Control_L and Shift_L and the key 1, the releases run 1, Shift_L, Control_L. The sync() in
// tap() has the server handle the key while the modifiers are still down.
void OtherXClient::type(const std::vector<std::string_view>& modifiers, std::string_view key)
{
    for (std::string_view modifier : modifiers)
        press(modifier);
    tap(key);
    for (auto modifier = modifiers.rbegin(); modifier != modifiers.rend(); ++modifier)
        release(*modifier);
    sync();
}

void OtherXClient::tap(std::string_view key)
{
    press(key);
    release(key);
    sync();
}

bool OtherXClient::grab(std::string_view key, const std::vector<std::uint16_t>& modifierMasks)
{
    bool granted = true;
    // The call stands before "&& granted", so the remaining masks are still grabbed after a
    // refusal. A grab matches the modifier state exactly: shift (1) does not cover shift with Caps
    // Lock (3).
    for (std::uint16_t modifiers : modifierMasks)
        granted = grabKeycode(keycode(key), modifiers) && granted;
    return granted;
}

bool OtherXClient::grabKeycode(Keycode code, std::uint16_t modifierMask)
{
    const xcb_void_cookie_t cookie = xcb_grab_key_checked(m_x->connection, 0, m_x->root, modifierMask, code,
                                                          XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    // The check waits for the server; no error means granted. A combination that another client
    // has grabbed gives an error.
    return !own(xcb_request_check(m_x->connection, cookie));
}

std::uint16_t OtherXClient::modifierState()
{
    auto pointer =
        own(xcb_query_pointer_reply(m_x->connection, xcb_query_pointer(m_x->connection, m_x->root), nullptr));
    // The mask holds the pointer buttons from bit 8 up: shift with the left button down is 0x101,
    // and 0x01 is left. Without a reply the answer is 0.
    return pointer ? pointer->mask & 0xff : 0;
}

OtherXClient::Keycode OtherXClient::keycode(std::string_view key)
{
    const xcb_keysym_t keysym = keysymNamed(key);
    if (keysym == XCB_NO_SYMBOL)
        return noKeycode;
    auto codes = own(xcb_key_symbols_get_keycode(m_x->keySymbols, keysym));
    // A keysym may sit on several key codes, of which the first is taken; one that the keyboard
    // lacks gives noKeycode.
    return codes ? codes.get()[0] : noKeycode;
}

OtherXClient::Keycode OtherXClient::unusedKeycode()
{
    const xcb_setup_t* setup = xcb_get_setup(m_x->connection);
    // From the top: the low codes are the ones keyboards really have.
    for (int code = setup->max_keycode; code >= setup->min_keycode; --code) {
        // A code counts as unused when its first four columns are all empty; the first symbol
        // found ends the look at it.
        bool empty = true;
        for (int column = 0; column < 4 && empty; ++column)
            empty = xcb_key_symbols_get_keysym(m_x->keySymbols, static_cast<xcb_keycode_t>(code), column)
                    == XCB_NO_SYMBOL;
        if (empty)
            return static_cast<Keycode>(code);
    }
    return noKeycode;
}

void OtherXClient::setKey(Keycode code, std::string_view key)
{
    // A name without a keysym fails the test and also empties the key code, as clearKey() would.
    setKeysym(code, keysymNamed(key));
}

void OtherXClient::clearKey(Keycode code)
{
    setKeysym(code, XCB_NO_SYMBOL);
}

// Sends a list of one keysym for one key code, which replaces all that the code had, its shifted
// symbols included.
void OtherXClient::setKeysym(Keycode code, quint32 keysym)
{
    const xcb_keysym_t symbols[] = {keysym};
    xcb_change_keyboard_mapping(m_x->connection, 1, code, 1, symbols);
    sync();
    // Our own table is stale now; the server's MappingNotify is for the program under test.
    xcb_key_symbols_free(m_x->keySymbols);
    m_x->keySymbols = xcb_key_symbols_alloc(m_x->connection);
}

quint32 OtherXClient::takeFocus()
{
    xcb_connection_t* connection = m_x->connection;
    if (m_x->focusWindow == XCB_WINDOW_NONE) {
        m_x->focusWindow = xcb_generate_id(connection);
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, m_x->focusWindow, m_x->root, 0, 0, 10, 10, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_map_window(connection, m_x->focusWindow);
        // Only a window on screen can take the focus.
        sync();
    }
    giveFocusTo(m_x->focusWindow);
    return m_x->focusWindow;
}

void OtherXClient::giveFocusTo(quint32 window)
{
    // Should the window stop being viewable, the focus goes to its closest viewable parent.
    xcb_set_input_focus(m_x->connection, XCB_INPUT_FOCUS_PARENT, window, XCB_CURRENT_TIME);
    sync();
}

quint32 OtherXClient::focusedWindow()
{
    const auto focus = own(xcb_get_input_focus_reply(m_x->connection, xcb_get_input_focus(m_x->connection), nullptr));
    // The answer need not be a window's id: X also reports 0 for no focus and 1 for the focus
    // following the pointer.
    return focus ? focus->focus : XCB_WINDOW_NONE;
}

bool OtherXClient::holdKeyboard()
{
    const auto reply = own(xcb_grab_keyboard_reply(
        m_x->connection,
        xcb_grab_keyboard(m_x->connection, 0, m_x->root, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
        nullptr));
    // A refusal, such as another client holding the keyboard, comes as a status in the reply, not
    // as an error.
    return reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
}

void OtherXClient::releaseKeyboard()
{
    xcb_ungrab_keyboard(m_x->connection, XCB_CURRENT_TIME);
    sync();
}

bool OtherXClient::holdClicks()
{
    // A synchronous grab on the root comes before any grab or window below it.
    const xcb_void_cookie_t cookie = xcb_grab_button_checked(
        m_x->connection, 0, m_x->root, XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE,
        XCB_GRAB_MODE_SYNC, XCB_GRAB_MODE_ASYNC, XCB_WINDOW_NONE, XCB_CURSOR_NONE, XCB_BUTTON_INDEX_1,
        XCB_MOD_MASK_ANY);
    return !own(xcb_request_check(m_x->connection, cookie));
}

bool OtherXClient::letTheHeldClickThrough(std::chrono::milliseconds timeout)
{
    QDeadlineTimer deadline(timeout);
    bool held = false;
    while (!held && !deadline.hasExpired()) {
        // The top bit marks events that a client sent, so 0x84 counts as a button press like 0x04.
        // Other events are dropped, and the loop sleeps only when none is waiting.
        if (auto event = own(xcb_poll_for_event(m_x->connection)))
            held = (event->response_type & ~0x80) == XCB_BUTTON_PRESS;
        else
            QThread::msleep(5);
    }
    // The press is made again from the start, past the grab that held it.
    if (held)
        xcb_allow_events(m_x->connection, XCB_ALLOW_REPLAY_POINTER, XCB_CURRENT_TIME);
    // The grab ends whether or not a press came, so holdClicks() is needed again before the next
    // wait.
    xcb_ungrab_button(m_x->connection, XCB_BUTTON_INDEX_1, m_x->root, XCB_MOD_MASK_ANY);
    sync();
    return held;
}

// The frame takes the window's place and size, and the window moves to its corner: one of 200 by
// 100 at 40,30 gets a frame of that size there and lies at 0,0 inside. Only one pair is
// remembered, the latest. A window that gives no geometry leaves everything as it was.
void OtherXClient::frame(quint32 window)
{
    xcb_connection_t* connection = m_x->connection;
    auto geometry = own(xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr));
    if (!geometry)
        return;
    m_framed = window;
    m_frame = xcb_generate_id(connection);
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, m_frame, m_x->root, geometry->x, geometry->y,
                      geometry->width, geometry->height, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0,
                      nullptr);
    xcb_map_window(connection, m_frame);
    xcb_reparent_window(connection, window, m_frame, 0, 0);
    // Reparenting unmaps a mapped window; the window manager maps it again.
    xcb_map_window(connection, window);
    sync();
}

// Needs an earlier frame(). The frame is only unmapped, not destroyed, so it can still be asked
// about; the window lands at the root's 0,0, not where the frame stood.
void OtherXClient::takeFrameOff()
{
    xcb_unmap_window(m_x->connection, m_frame);
    xcb_reparent_window(m_x->connection, m_framed, m_x->root, 0, 0);
    sync();
}

bool OtherXClient::isMapped(quint32 window)
{
    auto attributes = own(
        xcb_get_window_attributes_reply(m_x->connection, xcb_get_window_attributes(m_x->connection, window), nullptr));
    // A mapped window with an unmapped parent is reported as unviewable, which counts as mapped
    // here.
    return attributes && attributes->map_state != XCB_MAP_STATE_UNMAPPED;
}

bool OtherXClient::frameWatchedByOthers()
{
    auto attributes = own(
        xcb_get_window_attributes_reply(m_x->connection, xcb_get_window_attributes(m_x->connection, m_frame), nullptr));
    // Takes this client's own mask out of the union of all clients' masks, so that only somebody
    // else's interest in the frame counts.
    return attributes && (attributes->all_event_masks & ~attributes->your_event_mask & XCB_EVENT_MASK_STRUCTURE_NOTIFY);
}

// The server handles a client's requests in order, so the reply to this one shows that those
// before it are done; the focus it reports is thrown away. It does not tell whether other programs
// have handled their events.
void OtherXClient::sync()
{
    own(xcb_get_input_focus_reply(m_x->connection, xcb_get_input_focus(m_x->connection), nullptr));
}

void OtherXClient::fakeKey(std::uint8_t type, Keycode code)
{
    xcb_test_fake_input(m_x->connection, type, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    // Sends the key without waiting for the server; a caller that needs it handled calls sync()
    // afterwards, as tap() does.
    xcb_flush(m_x->connection);
}

} // namespace orvel::testing
