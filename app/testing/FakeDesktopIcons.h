#pragma once

#include "app/core/system/DesktopHideIconsService.h"

namespace orvel::testing {

// Desktop icons that are hidden and shown only in what they report.
class FakeDesktopIcons final : public DesktopHideIconsService {
public:
    void hideIcons() override { hidden = true; }
    void showIcons() override { hidden = false; }
    bool iconsHidden() const override { return hidden; }

    bool hidden = false;
};

} // namespace orvel::testing
