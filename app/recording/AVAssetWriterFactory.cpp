/*
 * Works out the settings a screen recording is encoded with. The quality picks a pixel density and
 * a rate factor; the size is the selection in points times that density, held to the screen's
 * scale and to a largest frame.
 */
#include "app/recording/AVAssetWriterFactory.h"

#include "Platform/recording/ScreenFrameSource.h"

#include <algorithm>
#include <optional>

namespace orvel::AVAssetWriterFactory {

namespace {

constexpr double largestWidth = 4096;
constexpr double largestHeight = 2304;

struct QualityTraits {
    // The movie's pixels per point of the selection; none keeps every pixel
    // of the screen.
    std::optional<double> pixelsPerPoint;
    // A lower factor keeps more detail in a larger file.
    int constantRateFactor;
};

QualityTraits traits(VideoQuality quality)
{
    switch (quality) {
    case VideoQuality::low:
        return {0.5, 28};
    case VideoQuality::medium:
        break;
    case VideoQuality::high:
        return {std::nullopt, 18};
    }
    return {1.0, 23};
}

} // namespace

QSize outputSize(int scale, VideoQuality quality, double width, double height)
{
    // A screen never gives more pixels than it has.
    const double pixelsPerPoint = std::min<double>(scale, traits(quality).pixelsPerPoint.value_or(scale));
    double encodedWidth = width * pixelsPerPoint;
    double encodedHeight = height * pixelsPerPoint;
    // The worse side sets one factor for both, which keeps the shape: 8192 by 2304 gives 2, so
    // 4096 by 1152.
    const double factor = std::max(encodedWidth / largestWidth, encodedHeight / largestHeight);
    if (factor > 1) {
        encodedWidth /= factor;
        encodedHeight /= factor;
    }
    return {int(encodedWidth), int(encodedHeight)};
}

VideoTrackSettings videoSettings(int scale, VideoQuality quality, double width, double height)
{
    return {outputSize(scale, quality, width, height), traits(quality).constantRateFactor,
        ScreenFrameSource::framesPerSecond};
}

VideoTrackSettings videoSettings(const RecordedArea& area, VideoQuality quality)
{
    const int scale = area.display.scale();
    // Native pixels become points first, since outputSize multiplies by the density again: 690 at
    // scale 2 is 345.
    return videoSettings(scale, quality, area.nativeRect.width() / double(scale),
                         area.nativeRect.height() / double(scale));
}

AudioTrackSettings audioSettings()
{
    return {1, 16000};
}

} // namespace orvel::AVAssetWriterFactory
