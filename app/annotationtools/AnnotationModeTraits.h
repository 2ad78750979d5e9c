#pragma once

#include "app/core/settings/SettingsTypes.h"

#include "Annotations/model/CanvasItemType.h"

#include <array>
#include <optional>

namespace orvel {

// The stored names of the tools; the obfuscation tool is kept as "obfuscate".
template<>
struct RawValues<AnnotationMode> {
    static constexpr std::array<std::pair<AnnotationMode, std::string_view>, 7> table{{
        {AnnotationMode::arrow, "arrow"},
        {AnnotationMode::rectangle, "rectangle"},
        {AnnotationMode::pen, "pen"},
        {AnnotationMode::text, "text"},
        {AnnotationMode::credentials, "obfuscate"},
        {AnnotationMode::highlight, "highlight"},
        {AnnotationMode::number, "number"},
    }};
};

namespace AnnotationModes {

// Every tool, in the order the tool menu lists them.
inline constexpr std::array allCases{AnnotationMode::arrow,       AnnotationMode::rectangle, AnnotationMode::pen,
                                     AnnotationMode::text,        AnnotationMode::credentials,
                                     AnnotationMode::highlight,   AnnotationMode::number};

// The tool's place in allCases, and the tool at a place (none outside the list).
int index(AnnotationMode mode);
std::optional<AnnotationMode> fromIndex(int index);

// What the canvas creates while the tool is chosen; no tool, nothing.
CanvasItemType canvasItemType(AnnotationMode mode);
std::optional<CanvasItemType> canvasItemType(std::optional<AnnotationMode> mode);

} // namespace AnnotationModes

} // namespace orvel
