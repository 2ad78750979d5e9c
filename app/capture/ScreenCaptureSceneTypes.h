#pragma once

#include "OrvelShared/foundation/extensions/RawValues.h"

#include "OrvelShared/foundation/logging/LogService.h"

#include <QImage>
#include <QRectF>

#include <array>
#include <optional>

namespace orvel {

enum class ScreenCaptureState { hidden, selection, recording, paused };

inline bool isRecordingOrPaused(ScreenCaptureState state)
{
    return state == ScreenCaptureState::recording || state == ScreenCaptureState::paused;
}

// Who asked for a capture of the screenshot tool.
enum class ScreenshotTrigger { systemScreenshot, cli, capturePreviousSelection };

template<>
struct RawValues<ScreenshotTrigger> {
    static constexpr std::array<std::pair<ScreenshotTrigger, std::string_view>, 3> table {{
        {ScreenshotTrigger::systemScreenshot, "systemScreenshot"},
        {ScreenshotTrigger::cli, "CLI"},
        {ScreenshotTrigger::capturePreviousSelection, "capturePreviousSelection"},
    }};
};

// A capture of the screenshot tool, as the scene takes it over.
struct CapturedScreenshot {
    std::optional<QImage> image;
    // Qt's global coordinates; none when the tool could not tell.
    std::optional<QRectF> rect;
    // A problem met while capturing; it travels only in the analytics.
    std::optional<ErrorValue> error;
    int retries = 0;
    ScreenshotTrigger trigger = ScreenshotTrigger::cli;
};

// What the selection turns into once the user picks an action.
enum class ScreenshotAction { share = 0, copy = 1, recognizeText = 2 };

// How a pin or a recording was asked for; reported in analytics as words.
enum class ActionTrigger { buttonClick, shortcut };

struct ScreenCaptureSceneOptions {
    // Set and read by the recording half.
    bool trimVideoAfterScreencast = false;
};

} // namespace orvel
