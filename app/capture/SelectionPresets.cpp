/*
 * Translates a selection preset into its menu title, its side ratio or its stored name, without
 * keeping any state. Both switches leave out a default, so a compiler that checks enum switches
 * can point out a newly added preset.
 */
#include "app/capture/SelectionPresets.h"

#include "OrvelShared/foundation/extensions/RawValues.h"

namespace orvel::SelectionPresets {

QString title(SelectionPresetType preset)
{
    switch (preset) {
    case SelectionPresetType::freeform:
        return QStringLiteral("Freeform");
    case SelectionPresetType::fullScreen:
        return QStringLiteral("Fullscreen");
    case SelectionPresetType::p_9_16:
        return QStringLiteral("9:16 - TikTok/Instagram Stories");
    case SelectionPresetType::p_1_1:
        return QStringLiteral("1:1 - Instagram Post");
    case SelectionPresetType::p_16_9:
        return QStringLiteral("16:9 - Youtube Video");
    }
    // Reached just by a value outside the named cases, which gives a null string.
    return {};
}

std::optional<AspectRatio> ratio(SelectionPresetType preset)
{
    switch (preset) {
    case SelectionPresetType::p_9_16:
        return AspectRatio{9, 16};
    case SelectionPresetType::p_1_1:
        return AspectRatio{1, 1};
    case SelectionPresetType::p_16_9:
        return AspectRatio{16, 9};
    // Named rather than left to a default; SelectionView::resizeSelection hands the empty result
    // on, so the drag has no ratio to keep.
    case SelectionPresetType::freeform:
    case SelectionPresetType::fullScreen:
        break;
    }
    return std::nullopt;
}

QString name(SelectionPresetType preset)
{
    return rawValue(preset);
}

} // namespace orvel::SelectionPresets
