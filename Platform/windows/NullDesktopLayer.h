#pragma once

#include "Platform/windows/DesktopLayer.h"

namespace orvel {

// The layer of display servers that let no program stack its windows (Wayland):
// there is no desktop window to find and every request does nothing.
class NullDesktopLayer final : public DesktopLayer {
public:
    std::optional<quint32> findDesktopWindow() const override;
    void makeSticky(QWindow& window) override;
    void stackAbove(QWindow& window, quint32 sibling) override;
};

} // namespace orvel
