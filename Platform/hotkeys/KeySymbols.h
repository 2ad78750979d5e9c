#pragma once

#include <QtGlobal>

#include <optional>
#include <string_view>

namespace orvel::KeySymbols {

// The X keysym of the key of this name, as the X keysym tables name keys
// without their XK_ prefix: "a", "1", "Return", "KP_Enter", "Control_R",
// "XF86AudioMute". None for a name they do not hold.
std::optional<quint32> fromName(std::string_view name);

// The keysym the key of the X keycode types without Shift on the display's
// keyboard now ("1" for the key that types "!" with Shift). None without an
// X display or for a keycode without symbols.
std::optional<quint32> unshifted(quint32 keycode);

} // namespace orvel::KeySymbols
