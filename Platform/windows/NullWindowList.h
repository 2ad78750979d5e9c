#pragma once

#include "Platform/windows/WindowList.h"

namespace orvel {

// The list of display servers that show no program the other programs'
// windows: always empty.
class NullWindowList final : public WindowList {
public:
    std::vector<DesktopWindow> onScreenWindows() const override { return {}; }
};

} // namespace orvel
