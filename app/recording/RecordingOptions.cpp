/*
 * Derives a recording's inputs from the selection and the settings, with a GIF overriding the
 * stored quality and microphone.
 */
#include "app/recording/RecordingOptions.h"

#include "app/core/settings/InputSettingsService.h"

namespace orvel {

RecordingRect RecordingRect::fromBottomLeft(const QRectF& bottomLeftOrigin, qreal screenHeight)
{
    // On a screen 1080 high, a rectangle at y 100 and 300 high has its top at 1080 - 100 - 300 =
    // 680.
    const qreal top = screenHeight - bottomLeftOrigin.y() - bottomLeftOrigin.height();
    return {bottomLeftOrigin, QRectF(bottomLeftOrigin.x(), top, bottomLeftOrigin.width(), bottomLeftOrigin.height())};
}

VideoQuality recordingQuality(const InputSettingsService& settings)
{
    return settings.videoFormat() == VideoFormat::gif ? VideoQuality::high : settings.videoQuality();
}

std::optional<CaptureDevice> recordedMicrophone(const InputSettingsService& settings)
{
    if (settings.videoFormat() == VideoFormat::gif)
        return std::nullopt;
    return settings.audioInputDevice();
}

} // namespace orvel
