/*
 * Chooses the click region by the concrete type a model holds, trying one type after another.
 * Unlike PathFactory it also covers texts, through their selection box. Arrows and badges use the
 * drawn path as it is, pens a widened band, and rectangles one or the other, depending on
 * rectType.
 */
#include "Annotations/render/paths/SelectionPathFactory.h"

#include "Annotations/render/paths/ArrowSelectionPathCreator.h"
#include "Annotations/render/paths/NumberSelectionPathCreator.h"
#include "Annotations/render/paths/PenSelectionPathCreator.h"
#include "Annotations/render/paths/RectSelectionPathCreator.h"
#include "Annotations/render/paths/TextSelectionPathCreator.h"

namespace orvel {

std::optional<QPainterPath> SelectionPathFactory::selectionPath(const AnnotationModel& model)
{
    if (const auto* arrow = model.as<Arrow>())
        return ArrowSelectionPathCreator::selectionPath(*arrow);
    if (const auto* pen = model.as<Pen>())
        return PenSelectionPathCreator::selectionPath(*pen);
    if (const auto* rect = model.as<Rect>())
        return RectSelectionPathCreator::selectionPath(*rect);
    if (const auto* number = model.as<Number>())
        return NumberSelectionPathCreator::selectionPath(*number);
    if (const auto* text = model.as<Text>())
        return TextSelectionPathCreator::selectionPath(*text);
    // A new model type without a branch above ends here and has no click region.
    return std::nullopt;
}

} // namespace orvel
