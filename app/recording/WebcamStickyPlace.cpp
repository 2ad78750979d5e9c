/*
 * Checks a stored number against the first and last enumerator, so the cast never yields an
 * unnamed place.
 */
#include "app/recording/WebcamStickyPlace.h"

namespace orvel {

std::optional<WebcamStickyPlace> webcamStickyPlace(int rawValue)
{
    if (rawValue < int(WebcamStickyPlace::rightBottomCorner) || rawValue > int(WebcamStickyPlace::bottomEdgeMiddle))
        return std::nullopt;
    return WebcamStickyPlace(rawValue);
}

} // namespace orvel
