/*
 * Tries the model as one figure kind after another and passes the first match to that kind's style
 * creator. A kind without a branch here falls through to the empty result, so callers must be
 * ready for no style.
 */
#include "Annotations/render/styles/FigureStyleFactory.h"

#include "Annotations/render/styles/ArrowStyleCreator.h"
#include "Annotations/render/styles/NumberStyleCreator.h"
#include "Annotations/render/styles/PenStyleCreator.h"
#include "Annotations/render/styles/RectStyleCreator.h"

namespace orvel {

std::optional<LayerUISettings> FigureStyleFactory::style(const AnnotationModel& model)
{
    if (const auto* arrow = model.as<Arrow>())
        return ArrowStyleCreator::style(*arrow);
    if (const auto* pen = model.as<Pen>())
        return PenStyleCreator::style(*pen);
    if (const auto* rect = model.as<Rect>())
        return RectStyleCreator::style(*rect);
    if (const auto* number = model.as<Number>())
        return NumberStyleCreator::style(*number);
    return std::nullopt;
}

} // namespace orvel
