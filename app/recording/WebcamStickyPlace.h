#pragma once

#include <optional>

namespace orvel {

// The eight places along the inside of the selection where the camera
// overlay parks. The numbers are what the settings store.
enum class WebcamStickyPlace {
    rightBottomCorner = 0,
    rightTopCorner = 1,
    rightEdgeMiddle = 2,
    leftBottomCorner = 3,
    leftTopCorner = 4,
    leftEdgeMiddle = 5,
    topEdgeMiddle = 6,
    bottomEdgeMiddle = 7,
};

// The place stored as the number, none for a number outside 0...7.
std::optional<WebcamStickyPlace> webcamStickyPlace(int rawValue);

} // namespace orvel
