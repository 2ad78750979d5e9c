/*
 * Picks the path builder by the concrete type a model holds, testing one type after another. A
 * text matches no branch and yields nullopt, which Renderer::renderFigure treats as fatal, so a
 * new figure type needs a branch here.
 */
#include "Annotations/render/paths/PathFactory.h"

#include "Annotations/render/paths/ArrowPathCreator.h"
#include "Annotations/render/paths/NumberPathCreator.h"
#include "Annotations/render/paths/PenPathCreator.h"
#include "Annotations/render/paths/RectPathCreator.h"

namespace orvel {

std::optional<QPainterPath> PathFactory::path(const AnnotationModel& model)
{
    if (const auto* arrow = model.as<Arrow>())
        return ArrowPathCreator::path(*arrow);
    if (const auto* pen = model.as<Pen>())
        return PenPathCreator::path(*pen);
    if (const auto* rect = model.as<Rect>())
        return RectPathCreator::path(*rect);
    if (const auto* number = model.as<Number>())
        return NumberPathCreator::path(*number);
    return std::nullopt;
}

} // namespace orvel
