#pragma once

#include <QImage>

#include <optional>

namespace orvel {

// Turns a picture about its centre onto a canvas just large enough for it;
// what the canvas has beyond the picture is transparent. Keeps no state.
class RotateProcessor {
public:
    // A positive angle turns the picture counter-clockwise as it is seen on
    // screen. None for a null picture or a canvas that cannot be made.
    std::optional<QImage> rotate(const QImage& image, double degrees) const;
};

} // namespace orvel
