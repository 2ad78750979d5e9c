#pragma once

#include "app/core/settings/CaptureDevice.h"
#include "app/core/settings/CaptureInputTypes.h"
#include "app/core/settings/ImageFormat.h"

#include <memory>
#include <optional>

namespace orvel {

class AnalyticsService;

// The choices about the next capture, each kept under one CaptureSettingKey
// of the standard user defaults and read there on every call. Unknown or
// absent stored values read as the defaults.
class InputSettingsService {
public:
    virtual ~InputSettingsService() = default;

    // The analytics whose super properties follow most writes; held weakly.
    virtual void setAnalytics(std::weak_ptr<AnalyticsService> analytics) = 0;

    virtual CaptureModeType captureModeType() const = 0;
    // Also fixes the recording format to the screencast or GIF mode chosen;
    // the screenshot mode leaves the format as it is.
    virtual void setCaptureMode(CaptureModeType mode) = 0;

    // The stored identifier of the chosen camera or microphone.
    virtual std::optional<QString> deviceID(CaptureDeviceType type) const = 0;
    // None clears the choice and records that it was cleared.
    virtual void setDeviceID(const std::optional<QString>& uniqueID, CaptureDeviceType type) = 0;
    // The chosen device, when it is attached.
    virtual std::optional<CaptureDevice> device(CaptureDeviceType type) const = 0;
    std::optional<CaptureDevice> videoInputDevice() const { return device(CaptureDeviceType::video); }
    std::optional<CaptureDevice> audioInputDevice() const { return device(CaptureDeviceType::audio); }

    virtual VideoFormat videoFormat() const = 0;
    virtual void setVideoFormat(VideoFormat format) = 0;
    virtual VideoQuality videoQuality() const = 0;
    virtual void setVideoQuality(VideoQuality quality) = 0;
    virtual ScreenshotSize screenshotQuality() const = 0;
    virtual void setScreenshotQuality(ScreenshotSize size) = 0;
    virtual ImageFormat imageFormat() const = 0;
    virtual void setImageFormat(ImageFormat format) = 0;

    // Between 0 and 1; a write outside that range is ignored.
    virtual double jpegQuality() const = 0;
    virtual void setJpegQuality(double quality) = 0;
    // Never below 1, as the GIF conversion needs: a write below 1 stores 1,
    // and a stored value below 1 reads as the default.
    virtual int gifFPS() const = 0;
    virtual void setGifFPS(int framesPerSecond) = 0;
    virtual int gifDownscale() const = 0;
    virtual void setGifDownscale(int factor) = 0;
};

} // namespace orvel
