#pragma once

#include "OrvelShared/foundation/extensions/RawValues.h"

#include <array>

namespace orvel {

// The aspect of the selection rectangle while people select an area.
enum class SelectionPresetType { freeform, fullScreen, p_9_16, p_1_1, p_16_9 };

// What the capture scene does once an area is selected (stored as an integer).
enum class AfterSelectionAction { showSelectedArea = 0, pinSelection = 1 };

// Which captures text recognition reads (stored as an integer).
enum class OCRRecognitionObjects { screenshots = 0, screenshotsAndMovies = 1 };

// How much processor time text recognition takes (stored as an integer).
enum class OCRCPUUsage { background = 0, normal = 1 };

// The annotation tools.
enum class AnnotationMode { arrow, rectangle, pen, text, credentials, highlight, number };

template<>
struct RawValues<SelectionPresetType> {
    static constexpr std::array<std::pair<SelectionPresetType, std::string_view>, 5> table {{
        {SelectionPresetType::freeform, "freeform"},
        {SelectionPresetType::fullScreen, "fullScreen"},
        {SelectionPresetType::p_9_16, "p_9_16"},
        {SelectionPresetType::p_1_1, "p_1_1"},
        {SelectionPresetType::p_16_9, "p_16_9"},
    }};
};

} // namespace orvel
