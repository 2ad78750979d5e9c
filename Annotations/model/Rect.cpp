/*
 * Builds sample rectangles through one helper that fixes the z position and line width, so each
 * sample chooses only its kind, colour and corners.
 */
#include "Annotations/model/Rect.h"

#include "Annotations/model/ModelIdentifier.h"

namespace orvel {

namespace {

Rect sample(RectModelType type, const ModelColor& color, AnnotationPoint origin, AnnotationPoint to)
{
    return {type, newModelId(), color, 0, Rect::defaultLineWidth, origin, to};
}

constexpr ModelColor red{1, 0, 0, 1};
constexpr ModelColor yellow{1, 1, 0, 1};
constexpr ModelColor white{1, 1, 1, 1};

} // namespace

Rect Rect::Mocks::mockRegular()
{
    // The corners are not top-left first: normalised, they span (80, 100) to (100, 120).
    return sample(RectModelType::regular, red, {80, 120}, {100, 100});
}

Rect Rect::Mocks::mockObfuscate()
{
    return sample(RectModelType::obfuscate, yellow, {180, 80}, {100, 100});
}

Rect Rect::Mocks::mockHighlight()
{
    return sample(RectModelType::highlight, yellow, {100, 100}, {200, 200});
}

Rect Rect::Mocks::mockHighlight2()
{
    return sample(RectModelType::highlight, yellow, {250, 250}, {350, 350});
}

Rect Rect::Mocks::mockHighlight3()
{
    // Lies inside the box of mockHighlight2 and shares its (350, 350) corner.
    return sample(RectModelType::highlight, yellow, {300, 300}, {350, 350});
}

Rect Rect::Mocks::mockRegularAsHighlight()
{
    // Same corners as mockHighlight3, with another kind and colour.
    return sample(RectModelType::regular, white, {300, 300}, {350, 350});
}

} // namespace orvel
