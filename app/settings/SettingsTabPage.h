#pragma once

#include "app/settings/SettingsTab.h"

#include <functional>

namespace orvel {

class SettingsChildViewController;

// A tab the settings window offers, with the way to make its form: each
// selection makes a new one, so the form shows the settings as they are then.
struct SettingsTabPage {
    SettingsTab tab;
    std::function<SettingsChildViewController*()> makeViewController;
};

} // namespace orvel
