/*
 * Finds X keysyms in two independent ways, from a name through Xlib's table and from a keycode
 * through the running application's X connection; both answer nullopt in place of the zero keysym.
 */
#include "Platform/hotkeys/KeySymbols.h"

#include <QGuiApplication>

#include <X11/Xlib.h>
#include <xcb/xcb_keysyms.h>

#include <memory>
#include <string>

namespace orvel::KeySymbols {

std::optional<quint32> fromName(std::string_view name)
{
    // Xlib's table needs no connection to the server.
    const KeySym keysym = XStringToKeysym(std::string(name).c_str());
    if (keysym == NoSymbol)
        return std::nullopt;
    return static_cast<quint32>(keysym);
}

std::optional<quint32> unshifted(quint32 keycode)
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    // An X keycode is eight bits wide: unchecked, 0x126 would be cut to 0x26 by the cast below and
    // name another key.
    if (!x11 || keycode > 0xff)
        return std::nullopt;
    // Read afresh each time: the keyboard's mapping may have changed since.
    const std::unique_ptr<xcb_key_symbols_t, decltype(&xcb_key_symbols_free)> symbols(
        xcb_key_symbols_alloc(x11->connection()), &xcb_key_symbols_free);
    if (!symbols)
        return std::nullopt;
    // Column 0 holds the symbol typed without Shift.
    const xcb_keysym_t keysym = xcb_key_symbols_get_keysym(symbols.get(), static_cast<xcb_keycode_t>(keycode), 0);
    if (keysym == XCB_NO_SYMBOL)
        return std::nullopt;
    return static_cast<quint32>(keysym);
}

} // namespace orvel::KeySymbols
