#pragma once

#include "app/core/system/DockService.h"

namespace orvel {

// On Linux each window decides for itself whether it has a taskbar entry:
// ordinary windows have one and tool windows (the popover) have none. So the
// switch only records which state the application is in; the windows shown
// through MiniaturizableWindowController carry the entry.
class DockManager final : public DockService {
public:
    ActivationPolicy activationPolicy() const override { return m_policy; }
    void showInDock() override { m_policy = ActivationPolicy::regular; }
    void hideFromDock() override { m_policy = ActivationPolicy::accessory; }

private:
    ActivationPolicy m_policy = ActivationPolicy::accessory;
};

} // namespace orvel
