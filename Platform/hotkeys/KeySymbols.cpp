#include "Platform/hotkeys/KeySymbols.h"

#include <X11/Xlib.h>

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

} // namespace orvel::KeySymbols
