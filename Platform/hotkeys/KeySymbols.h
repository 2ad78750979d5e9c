#pragma once

#include <QtGlobal>

#include <optional>
#include <string_view>

namespace orvel::KeySymbols {

// The X keysym of the key of this name, as the X keysym tables name keys
// without their XK_ prefix: "a", "1", "Return", "KP_Enter", "Control_R",
// "XF86AudioMute". None for a name they do not hold.
std::optional<quint32> fromName(std::string_view name);

} // namespace orvel::KeySymbols
