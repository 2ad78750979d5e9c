#pragma once

#include "Platform/windows/WindowInputShape.h"

namespace orvel {

// Where the display server lets no program shape its windows' input: every
// request does nothing, and the window keeps taking the mouse everywhere.
class NullWindowInputShape final : public WindowInputShape {
public:
    void setInputRegion(QWindow& window, const QRegion& region) override;
    void resetInputRegion(QWindow& window) override;
};

} // namespace orvel
