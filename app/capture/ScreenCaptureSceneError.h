#pragma once

#include "OrvelShared/foundation/extensions/RawValues.h"

#include <QString>

#include <array>

namespace orvel {

// What keeps the capture scene from going on with a capture. The scene never
// throws these: it logs them and, where it says so, reports them in analytics.
enum class ScreenCaptureSceneError {
    noCurrentScreen,
    noMainScreen,
    undefinedProperty,
    annotationWindowControllerNil,
};

template<>
struct RawValues<ScreenCaptureSceneError> {
    static constexpr std::array<std::pair<ScreenCaptureSceneError, std::string_view>, 4> table {{
        {ScreenCaptureSceneError::noCurrentScreen, "noCurrentScreen"},
        {ScreenCaptureSceneError::noMainScreen, "noMainScreen"},
        {ScreenCaptureSceneError::undefinedProperty, "undefinedProperty"},
        {ScreenCaptureSceneError::annotationWindowControllerNil, "annotationWindowControllerNil"},
    }};
};

// "ScreenCaptureSceneError: No Current Screen".
QString errorDescription(ScreenCaptureSceneError error);

} // namespace orvel
