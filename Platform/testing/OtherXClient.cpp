#include "Platform/testing/OtherXClient.h"

#include <xcb/xtest.h>

#include <cstdlib>
#include <memory>

namespace orvel::testing {

namespace {

template<class Reply>
using ReplyPointer = std::unique_ptr<Reply, decltype(&std::free)>;

template<class Reply>
ReplyPointer<Reply> own(Reply* reply)
{
    return ReplyPointer<Reply>(reply, &std::free);
}

} // namespace

OtherXClient::OtherXClient()
    : m_connection(xcb_connect(nullptr, nullptr))
{
    if (!isConnected())
        return;
    m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    m_keySymbols = xcb_key_symbols_alloc(m_connection);
}

OtherXClient::~OtherXClient()
{
    if (m_keySymbols)
        xcb_key_symbols_free(m_keySymbols);
    xcb_disconnect(m_connection);
}

bool OtherXClient::isConnected() const
{
    return xcb_connection_has_error(m_connection) == 0;
}

void OtherXClient::press(quint32 keysym)
{
    pressKeycode(keycode(keysym));
}

void OtherXClient::release(quint32 keysym)
{
    releaseKeycode(keycode(keysym));
}

void OtherXClient::pressKeycode(xcb_keycode_t code)
{
    fakeKey(XCB_KEY_PRESS, code);
}

void OtherXClient::releaseKeycode(xcb_keycode_t code)
{
    fakeKey(XCB_KEY_RELEASE, code);
}

void OtherXClient::type(const std::vector<quint32>& modifierKeysyms, quint32 keysym)
{
    for (quint32 modifier : modifierKeysyms)
        press(modifier);
    tap(keysym);
    for (auto modifier = modifierKeysyms.rbegin(); modifier != modifierKeysyms.rend(); ++modifier)
        release(*modifier);
    sync();
}

void OtherXClient::tap(quint32 keysym)
{
    press(keysym);
    release(keysym);
    sync();
}

bool OtherXClient::grab(quint32 keysym, const std::vector<std::uint16_t>& modifierMasks)
{
    bool granted = true;
    for (std::uint16_t modifiers : modifierMasks)
        granted = grabKeycode(keycode(keysym), modifiers) && granted;
    return granted;
}

bool OtherXClient::grabKeycode(xcb_keycode_t code, std::uint16_t modifiers)
{
    const xcb_void_cookie_t cookie = xcb_grab_key_checked(m_connection, 0, m_root, modifiers, code,
                                                          XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    return !own(xcb_request_check(m_connection, cookie));
}

std::uint16_t OtherXClient::modifierState()
{
    auto pointer = own(xcb_query_pointer_reply(m_connection, xcb_query_pointer(m_connection, m_root), nullptr));
    return pointer ? pointer->mask & 0xff : 0;
}

xcb_keycode_t OtherXClient::keycode(quint32 keysym)
{
    auto codes = own(xcb_key_symbols_get_keycode(m_keySymbols, keysym));
    return codes ? codes.get()[0] : XCB_NO_SYMBOL;
}

xcb_keycode_t OtherXClient::unusedKeycode()
{
    const xcb_setup_t* setup = xcb_get_setup(m_connection);
    // From the top: the low codes are the ones keyboards really have.
    for (int code = setup->max_keycode; code >= setup->min_keycode; --code) {
        bool empty = true;
        for (int column = 0; column < 4 && empty; ++column)
            empty = xcb_key_symbols_get_keysym(m_keySymbols, static_cast<xcb_keycode_t>(code), column) == XCB_NO_SYMBOL;
        if (empty)
            return static_cast<xcb_keycode_t>(code);
    }
    return XCB_NO_SYMBOL;
}

void OtherXClient::setKeysym(xcb_keycode_t code, quint32 keysym)
{
    const xcb_keysym_t symbols[] = {keysym};
    xcb_change_keyboard_mapping(m_connection, 1, code, 1, symbols);
    sync();
    // Our own table is stale now; the server's MappingNotify is for the program under test.
    xcb_key_symbols_free(m_keySymbols);
    m_keySymbols = xcb_key_symbols_alloc(m_connection);
}

void OtherXClient::sync()
{
    own(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
}

void OtherXClient::fakeKey(std::uint8_t type, xcb_keycode_t code)
{
    xcb_test_fake_input(m_connection, type, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_flush(m_connection);
}

} // namespace orvel::testing
