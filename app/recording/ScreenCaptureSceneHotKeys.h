#pragma once

#include "app/core/hotkeys/HotKey.h"

#include <memory>

namespace orvel {

// The desktop-wide keys of a running recording; dropping the holder releases them.
struct ScreenCaptureSceneHotKeys {
    std::unique_ptr<HotKey> stopScreencastHotkey;
    std::unique_ptr<HotKey> stopAndTrimScreencastHotKey;
    std::unique_ptr<HotKey> pauseScreencastHotKey;
};

} // namespace orvel
