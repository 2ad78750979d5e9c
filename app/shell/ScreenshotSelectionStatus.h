#pragma once

namespace orvel {

// Which selection of the screenshot tool runs; only one runs at a time.
enum class ScreenshotSelectionStatus {
    noActivity,
    screenshotAreaIsBeingSelected,
    windowIsBeingSelected,
};

} // namespace orvel
