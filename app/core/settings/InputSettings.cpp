/*
 * Turns typed capture choices into values in the standard user defaults and back. The getters read
 * the defaults afresh on each call, and those for modes, formats and numbers replace a missing or
 * unusable value with a default. Setters for the mode, devices, formats, video quality and
 * screenshot size write first and then call refreshAnalytics, so settings read during the refresh
 * are already the new ones; the JPEG quality and the two GIF numbers are written without it. A
 * stored device identifier becomes a device only through the latest listing in CaptureDevice.
 */
#include "app/core/settings/InputSettings.h"

#include "app/core/NotificationNames.h"
#include "app/core/analytics/AnalyticsService.h"

#include "Platform/defaults/UserDefaults.h"
#include "Platform/notifications/NotificationCenter.h"

#include <algorithm>

namespace orvel {

namespace {

constexpr double defaultJpegQuality = 0.5;
constexpr int defaultGifFPS = 16;
constexpr int defaultGifDownscale = 1;

CaptureSettingKey deviceKey(CaptureDeviceType type)
{
    return type == CaptureDeviceType::video ? CaptureSettingKey::videoInput : CaptureSettingKey::audioInput;
}

template<class T>
std::optional<T> stored(CaptureSettingKey key)
{
    return UserDefaults::standard().value<T>(rawValue(key));
}

template<class T>
void store(CaptureSettingKey key, const T& value)
{
    UserDefaults::standard().setValue(rawValue(key), value);
}

// A choice stored as the raw text of its enumeration; any other text reads
// as the default.
template<class E>
E storedChoice(CaptureSettingKey key, E defaultValue)
{
    // A missing text becomes an empty one, which none of these enumerations has in its table, so
    // it reaches the default the same way as an unknown text such as "webm".
    return fromRawValue<E>(stored<QString>(key).value_or(QString())).value_or(defaultValue);
}

int storedPositiveInteger(CaptureSettingKey key, int defaultValue)
{
    const int value = stored<int>(key).value_or(defaultValue);
    // A stored 0 is replaced, not raised to 1: gifFPS reads it as 16, whereas setGifFPS(0) stores
    // 1, which then reads back as 1.
    return value >= 1 ? value : defaultValue;
}

} // namespace

CaptureModeType InputSettings::captureModeType() const
{
    return storedChoice(CaptureSettingKey::captureModeType, CaptureModeType::screenshot);
}

void InputSettings::setCaptureMode(CaptureModeType mode)
{
    store(CaptureSettingKey::captureModeType, rawValue(mode));
    refreshAnalytics();
    // The mode is read back from the defaults, so the branch follows what is stored now. A later
    // setVideoFormat can change the format again without touching the mode.
    switch (captureModeType()) {
    case CaptureModeType::screenshot:
        break;
    case CaptureModeType::screencast:
        store(CaptureSettingKey::videoFormat, rawValue(VideoFormat::mp4));
        refreshAnalytics();
        break;
    case CaptureModeType::gif:
        store(CaptureSettingKey::videoFormat, rawValue(VideoFormat::gif));
        refreshAnalytics();
        break;
    }
    // Posted last, so that the format has already been written when an observer reacts by reading
    // videoFormat.
    NotificationCenter::defaultCenter().post(NotificationNames::captureModeChanged);
}

std::optional<QString> InputSettings::deviceID(CaptureDeviceType type) const
{
    return stored<QString>(deviceKey(type));
}

void InputSettings::setDeviceID(const std::optional<QString>& uniqueID, CaptureDeviceType type)
{
    const CaptureSettingKey key = deviceKey(type);
    if (uniqueID) {
        store(key, *uniqueID);
    } else {
        UserDefaults::standard().removeObject(rawValue(key));
        // For a camera this sets cleared_videoInput to true, which tells a choice taken away from
        // one never made; with the key merely removed, both would look the same.
        UserDefaults::standard().setValue(QStringLiteral("cleared_") + rawValue(key), true);
    }
    refreshAnalytics();
}

InputSettings::InputSettings()
{
    // The stored identifiers alone decide: with neither present, no listing starts here and the
    // listing module is not loaded on this account.
    if (deviceID(CaptureDeviceType::video) || deviceID(CaptureDeviceType::audio))
        CaptureDevice::startListing();
}

std::optional<CaptureDevice> InputSettings::device(CaptureDeviceType type) const
{
    const std::optional<QString> uniqueID = deviceID(type);
    if (!uniqueID)
        return std::nullopt;
    // None can also mean that no listing has ended yet, so a caller that needs to know whether a
    // device was chosen at all asks deviceID.
    return CaptureDevice::attached(type, *uniqueID);
}

VideoFormat InputSettings::videoFormat() const
{
    return storedChoice(CaptureSettingKey::videoFormat, VideoFormat::mp4);
}

void InputSettings::setVideoFormat(VideoFormat format)
{
    store(CaptureSettingKey::videoFormat, rawValue(format));
    refreshAnalytics();
}

VideoQuality InputSettings::videoQuality() const
{
    return storedChoice(CaptureSettingKey::videoQuality, VideoQuality::medium);
}

void InputSettings::setVideoQuality(VideoQuality quality)
{
    store(CaptureSettingKey::videoQuality, rawValue(quality));
    refreshAnalytics();
}

ScreenshotSize InputSettings::screenshotQuality() const
{
    return storedChoice(CaptureSettingKey::screenshotQuality, ScreenshotSize::medium);
}

void InputSettings::setScreenshotQuality(ScreenshotSize size)
{
    store(CaptureSettingKey::screenshotQuality, rawValue(size));
    refreshAnalytics();
}

ImageFormat InputSettings::imageFormat() const
{
    return ImageFormats::fromString(stored<QString>(CaptureSettingKey::imageFormat).value_or(QString()));
}

void InputSettings::setImageFormat(ImageFormat format)
{
    store(CaptureSettingKey::imageFormat, rawValue(format));
    refreshAnalytics();
}

double InputSettings::jpegQuality() const
{
    const double quality = stored<double>(CaptureSettingKey::jpegQuality).value_or(defaultJpegQuality);
    // NaN is turned away too, as both comparisons are false for it. A stored 1.5 reads as 0.5, not
    // as 1.
    return quality >= 0 && quality <= 1 ? quality : defaultJpegQuality;
}

void InputSettings::setJpegQuality(double quality)
{
    if (quality >= 0 && quality <= 1)
        store(CaptureSettingKey::jpegQuality, quality);
}

int InputSettings::gifFPS() const
{
    return storedPositiveInteger(CaptureSettingKey::gifFPS, defaultGifFPS);
}

void InputSettings::setGifFPS(int framesPerSecond)
{
    store(CaptureSettingKey::gifFPS, std::max(framesPerSecond, 1));
}

int InputSettings::gifDownscale() const
{
    return storedPositiveInteger(CaptureSettingKey::gifDownscale, defaultGifDownscale);
}

void InputSettings::setGifDownscale(int factor)
{
    store(CaptureSettingKey::gifDownscale, std::max(factor, 1));
}

void InputSettings::refreshAnalytics() const
{
    // The lock keeps the service alive during the call. Before setAnalytics, or once the service
    // is gone, the refresh is skipped and the written setting stands.
    if (const std::shared_ptr<AnalyticsService> analytics = m_analytics.lock())
        analytics->registerSuperProperties();
}

} // namespace orvel
