/*
 * Converts annotation modes to and from their position in allCases, and to the canvas item each
 * one draws. The positions follow the order of that list, so reordering it changes what a kept
 * index means.
 */
#include "app/annotationtools/AnnotationModeTraits.h"

#include <algorithm>

namespace orvel::AnnotationModes {

int index(AnnotationMode mode)
{
    // Arrow gives 0 and number gives 6; a mode absent from the list would give 7, which fromIndex
    // turns into none.
    return int(std::find(allCases.begin(), allCases.end(), mode) - allCases.begin());
}

std::optional<AnnotationMode> fromIndex(int index)
{
    if (index < 0 || std::size_t(index) >= allCases.size())
        return std::nullopt;
    return allCases[std::size_t(index)];
}

CanvasItemType canvasItemType(AnnotationMode mode)
{
    // There is no default case, so compilers can warn when a new mode lacks an item type. A value
    // outside the enumerators must not get here, as Q_UNREACHABLE makes that undefined behaviour.
    switch (mode) {
    case AnnotationMode::arrow:
        return CanvasItemType::arrow;
    case AnnotationMode::rectangle:
        return CanvasItemType::rect;
    case AnnotationMode::pen:
        return CanvasItemType::pen;
    case AnnotationMode::text:
        return CanvasItemType::text;
    case AnnotationMode::credentials:
        return CanvasItemType::obfuscate;
    case AnnotationMode::highlight:
        return CanvasItemType::highlight;
    case AnnotationMode::number:
        return CanvasItemType::number;
    }
    Q_UNREACHABLE();
    return CanvasItemType::arrow;
}

std::optional<CanvasItemType> canvasItemType(std::optional<AnnotationMode> mode)
{
    return mode ? std::optional(canvasItemType(*mode)) : std::nullopt;
}

} // namespace orvel::AnnotationModes
