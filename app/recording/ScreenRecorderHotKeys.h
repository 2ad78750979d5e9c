#pragma once

#include "app/recording/ScreenCaptureSceneHotKeys.h"

namespace orvel {

// Registers the keys of a running recording and lets them go when it ends.
class ScreenRecorderHotKeys final {
public:
    const ScreenCaptureSceneHotKeys& hotKeys() const { return m_hotKeys; }
    void unregisterHotKeys() { m_hotKeys = {}; }

private:
    ScreenCaptureSceneHotKeys m_hotKeys;
};

} // namespace orvel
