#pragma once

#include "app/core/settings/CaptureDevice.h"
#include "app/core/settings/CaptureInputTypes.h"
#include "app/core/actions/MenuAction.h"

#include <QMetaType>

#include <optional>
#include <variant>

namespace orvel {

// A choice of the capture settings menus: the screenshot size, a camera or
// microphone (none turns that input off), the recording format or quality.
// Menu entries carry it as their data; the scene applies it.
class CaptureSettingsAction final : public MenuAction {
public:
    struct SelectScreenshotQuality {
        ScreenshotSize size;
        bool operator==(const SelectScreenshotQuality&) const = default;
    };
    struct SelectInput {
        std::optional<CaptureDevice> device;
        CaptureDeviceType type;
        bool operator==(const SelectInput&) const = default;
    };
    struct SelectVideoFormat {
        VideoFormat format;
        bool operator==(const SelectVideoFormat&) const = default;
    };
    struct SelectVideoQuality {
        VideoQuality quality;
        bool operator==(const SelectVideoQuality&) const = default;
    };
    using Choice = std::variant<SelectScreenshotQuality, SelectInput, SelectVideoFormat, SelectVideoQuality>;

    // Only for QVariant; the other constructors make meaningful actions.
    CaptureSettingsAction() : m_choice(SelectScreenshotQuality{ScreenshotSize::medium}) {}
    CaptureSettingsAction(Choice choice) : m_choice(std::move(choice)) {}

    static CaptureSettingsAction selectScreenshotQuality(ScreenshotSize size) { return {SelectScreenshotQuality{size}}; }
    static CaptureSettingsAction selectInput(const std::optional<CaptureDevice>& device, CaptureDeviceType type)
    {
        return {SelectInput{device, type}};
    }
    static CaptureSettingsAction selectVideoFormat(VideoFormat format) { return {SelectVideoFormat{format}}; }
    static CaptureSettingsAction selectVideoQuality(VideoQuality quality) { return {SelectVideoQuality{quality}}; }

    const Choice& choice() const { return m_choice; }
    // The payload of that kind, when the action is of that kind.
    template<class Kind>
    const Kind* as() const { return std::get_if<Kind>(&m_choice); }

    // The size's or quality's title, the device's name ("no camera" or "no
    // microphone" without one), or the format in capitals ("MP4").
    QString title(int itemsCount = 1) const override;
    std::optional<QChar> keyEquivalent() const override { return std::nullopt; }

    bool operator==(const CaptureSettingsAction& other) const { return m_choice == other.m_choice; }

private:
    Choice m_choice;
};

} // namespace orvel

Q_DECLARE_METATYPE(orvel::CaptureSettingsAction)
