#pragma once

#include "Platform/testing/UserDefaultsSnapshot.h"

namespace orvel::testing {

// Puts the settings store back as the test found it when it goes: a fixture
// member (made before whatever reads the settings) for tests that change
// settings, so that later tests of the same process find the store they
// would find in a process of their own.
class SettingsAsFound {
public:
    SettingsAsFound() = default;
    ~SettingsAsFound() { m_atStart.restore(); }

    SettingsAsFound(const SettingsAsFound&) = delete;
    SettingsAsFound& operator=(const SettingsAsFound&) = delete;

private:
    UserDefaultsSnapshot m_atStart;
};

} // namespace orvel::testing
