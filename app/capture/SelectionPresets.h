#pragma once

#include "app/capture/SelectionGeometry.h"
#include "app/core/settings/SettingsTypes.h"

#include <QString>

#include <array>
#include <optional>

namespace orvel::SelectionPresets {

// Every preset, in menu order.
inline constexpr std::array<SelectionPresetType, 5> allPresets{
    SelectionPresetType::freeform, SelectionPresetType::fullScreen, SelectionPresetType::p_9_16,
    SelectionPresetType::p_1_1, SelectionPresetType::p_16_9};

// The menu title, such as "16:9 - Youtube Video" (not translated).
QString title(SelectionPresetType preset);

// The sides of a ratio preset; none for freeform and fullScreen.
std::optional<AspectRatio> ratio(SelectionPresetType preset);

// The case's name, which is also its stored raw value.
QString name(SelectionPresetType preset);

} // namespace orvel::SelectionPresets
