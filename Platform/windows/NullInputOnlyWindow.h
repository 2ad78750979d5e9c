#pragma once

#include "Platform/windows/InputOnlyWindow.h"

namespace orvel {

// Where the display server makes no window that only takes input: nothing is
// covered, and the clicks reach the windows below.
class NullInputOnlyWindow final : public InputOnlyWindow {
public:
    void cover(QWindow& above, const QRect& rect) override;
    void uncover() override;
    bool isCovering() const override { return false; }
};

} // namespace orvel
