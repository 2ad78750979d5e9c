#pragma once

#include <QTransform>

#include <optional>

namespace orvel {

// How a movie's picture is turned for display, named after where its top edge
// ends up.
enum class VideoOrientation { right, up, left, down };

// The orientation a camera capture uses for the same turn; the values are the
// capture session's own.
enum class CaptureVideoOrientation {
    portrait = 1,
    portraitUpsideDown = 2,
    landscapeRight = 3,
    landscapeLeft = 4,
};

// The orientation of a track's display transform: its rotation in whole
// degrees, 0, 90, 180 or -90; any other turn has none.
std::optional<VideoOrientation> videoOrientation(const QTransform& preferredTransform);

std::optional<CaptureVideoOrientation> captureVideoOrientation(std::optional<VideoOrientation> orientation);

} // namespace orvel
