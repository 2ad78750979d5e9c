#include "app/recording/AVAssetWriterFactory.h"

#include <algorithm>

namespace orvel::AVAssetWriterFactory {

namespace {

constexpr double largestWidth = 4096;
constexpr double largestHeight = 2304;

struct QualityTraits {
    double divisor;
    int constantRateFactor;
};

QualityTraits traits(VideoQuality quality)
{
    switch (quality) {
    case VideoQuality::low:
        return {4, 28};
    case VideoQuality::medium:
        break;
    case VideoQuality::high:
        return {1, 18};
    }
    return {2, 23};
}

} // namespace

QSize outputSize(int scale, VideoQuality quality, double width, double height)
{
    const double divisor = traits(quality).divisor;
    double encodedWidth = width * scale / divisor;
    double encodedHeight = height * scale / divisor;
    const double factor = std::max(encodedWidth / largestWidth, encodedHeight / largestHeight);
    if (factor > 1) {
        encodedWidth /= factor;
        encodedHeight /= factor;
    }
    return {int(encodedWidth), int(encodedHeight)};
}

VideoTrackSettings videoSettings(int scale, VideoQuality quality, double width, double height)
{
    return {outputSize(scale, quality, width, height), traits(quality).constantRateFactor};
}

AudioTrackSettings audioSettings()
{
    return {1, 16000};
}

} // namespace orvel::AVAssetWriterFactory
