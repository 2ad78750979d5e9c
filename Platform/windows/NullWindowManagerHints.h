#pragma once

#include "Platform/windows/WindowManagerHints.h"

namespace orvel {

// Where the display server takes no hints beyond Qt's own: the window's
// flags are all it asks for.
class NullWindowManagerHints final : public WindowManagerHints {
public:
    void askForCloseButtonOnly(QWindow& window) override;
};

} // namespace orvel
