#pragma once

#include "app/core/hotkeys/GlobalHotKeysService.h"

#include <map>

namespace orvel::testing {

// Desktop-wide shortcuts that grab no key: records the actions set and how
// often the keys were registered.
class FakeGlobalHotKeys final : public GlobalHotKeysService {
public:
    void registerHotKeys() override
    {
        ++registrations;
        enabled = true;
    }
    void unregisterHotKeys() override { enabled = false; }
    bool hotKeysEnabled() const override { return enabled; }
    void setTapEvent(TapEvent event, Action action) override { actions[event] = std::move(action); }
    void setScreenClearing(ScreenClearing clearing) override { screenClearing = std::move(clearing); }

    int registrations = 0;
    bool enabled = false;
    std::map<TapEvent, Action> actions;
    ScreenClearing screenClearing;
};

} // namespace orvel::testing
