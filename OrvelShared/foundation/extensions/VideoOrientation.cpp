#include "OrvelShared/foundation/extensions/VideoOrientation.h"

#include <cmath>

namespace orvel {

std::optional<VideoOrientation> videoOrientation(const QTransform& preferredTransform)
{
    // Computed in single precision with a divisor just below pi, so that exact
    // quarter turns land on or slightly above their whole degrees and survive
    // the truncation.
    constexpr float piBelow = 3.1415925f;
    const float radians = std::atan2(float(preferredTransform.m12()), float(preferredTransform.m11()));
    const int degrees = int(double(radians * 180.0f / piBelow));
    switch (degrees) {
    case 0:
        return VideoOrientation::right;
    case 90:
        return VideoOrientation::up;
    case 180:
        return VideoOrientation::left;
    case -90:
        return VideoOrientation::down;
    default:
        return std::nullopt;
    }
}

std::optional<CaptureVideoOrientation> captureVideoOrientation(std::optional<VideoOrientation> orientation)
{
    if (!orientation)
        return std::nullopt;
    switch (*orientation) {
    case VideoOrientation::right:
        return CaptureVideoOrientation::landscapeRight;
    case VideoOrientation::up:
        return CaptureVideoOrientation::portrait;
    case VideoOrientation::left:
        return CaptureVideoOrientation::landscapeLeft;
    case VideoOrientation::down:
        return CaptureVideoOrientation::portraitUpsideDown;
    }
    return std::nullopt;
}

} // namespace orvel
