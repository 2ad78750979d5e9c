/*
 * Keeps the capture choices in the standard user defaults and itself holds only a weak link to the
 * analytics service, so two instances read the same choices, but each needs its own setAnalytics
 * call before its writes refresh the super properties.
 */
#pragma once

#include "app/core/settings/CaptureSettingKey.h"
#include "app/core/settings/InputSettingsService.h"

namespace orvel {

class InputSettings final : public InputSettingsService {
public:
    // With a camera or microphone chosen, the devices are listed at once in
    // the background, so that the first capture already knows them.
    InputSettings();

    void setAnalytics(std::weak_ptr<AnalyticsService> analytics) override { m_analytics = std::move(analytics); }

    CaptureModeType captureModeType() const override;
    void setCaptureMode(CaptureModeType mode) override;

    std::optional<QString> deviceID(CaptureDeviceType type) const override;
    void setDeviceID(const std::optional<QString>& uniqueID, CaptureDeviceType type) override;
    // Depends on the latest listing, so the answer may change between calls while the stored
    // identifier stays the same.
    std::optional<CaptureDevice> device(CaptureDeviceType type) const override;

    VideoFormat videoFormat() const override;
    void setVideoFormat(VideoFormat format) override;
    VideoQuality videoQuality() const override;
    void setVideoQuality(VideoQuality quality) override;
    ScreenshotSize screenshotQuality() const override;
    void setScreenshotQuality(ScreenshotSize size) override;
    ImageFormat imageFormat() const override;
    void setImageFormat(ImageFormat format) override;

    double jpegQuality() const override;
    void setJpegQuality(double quality) override;
    int gifFPS() const override;
    void setGifFPS(int framesPerSecond) override;
    int gifDownscale() const override;
    void setGifDownscale(int factor) override;

private:
    void refreshAnalytics() const;

    // Empty until setAnalytics is called; weak, so that the settings do not keep the service
    // alive.
    std::weak_ptr<AnalyticsService> m_analytics;
};

} // namespace orvel
