/*
 * Turns a capture settings choice into its menu text by visiting the variant with one lambda per
 * kind. Fixed texts are looked up by key, while device names and formats come from the choice
 * itself.
 */
#include "app/capture/CaptureSettingsAction.h"

#include "OrvelShared/foundation/strings/Strings.h"

namespace orvel {

namespace {

// Merges the lambdas into one visitor, so a kind added to Choice without a lambda fails to
// compile.
template<class... Visitors>
struct Overloaded : Visitors... {
    using Visitors::operator()...;
};

// Any size but large, medium included, gets the regular title.
QString screenshotSizeTitle(ScreenshotSize size)
{
    return Strings::text(size == ScreenshotSize::large ? QStringLiteral("screenshot_size_large")
                                                       : QStringLiteral("screenshot_size_regular"));
}

QString videoQualityTitle(VideoQuality quality)
{
    switch (quality) {
    case VideoQuality::low:
        return Strings::text(QStringLiteral("video_quality_low"));
    // Medium shares the final return, which also covers a value outside the enumeration.
    case VideoQuality::medium:
        break;
    case VideoQuality::high:
        return Strings::text(QStringLiteral("video_quality_high"));
    }
    return Strings::text(QStringLiteral("video_quality_medium"));
}

} // namespace

QString CaptureSettingsAction::title(int) const
{
    return std::visit(
        Overloaded {
            [](const SelectScreenshotQuality& choice) { return screenshotSizeTitle(choice.size); },
            [](const SelectInput& choice) {
                // The type matters only without a device, to choose between the two "none" texts.
                if (choice.device)
                    return choice.device->name;
                return Strings::text(choice.type == CaptureDeviceType::video ? QStringLiteral("capture_settings_no_video")
                                                                             : QStringLiteral("capture_settings_no_audio"));
            },
            [](const SelectVideoFormat& choice) { return rawValue(choice.format).toUpper(); },
            [](const SelectVideoQuality& choice) { return videoQualityTitle(choice.quality); },
        },
        m_choice);
}

} // namespace orvel
