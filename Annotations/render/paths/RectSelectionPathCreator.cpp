#include "Annotations/render/paths/RectSelectionPathCreator.h"

#include "Annotations/render/paths/RectPathCreator.h"
#include "Annotations/render/paths/StrokeOutline.h"

namespace orvel {

namespace {

// How much wider than the line the band along an outlined rectangle is.
constexpr qreal edgeBandAllowance = 15;

} // namespace

QPainterPath RectSelectionPathCreator::selectionPath(const Rect& rect)
{
    const QPainterPath box = RectPathCreator::path(rect);
    if (rect.rectType == RectModelType::regular)
        return strokeOutline(box, rect.lineWidth + edgeBandAllowance);
    return box;
}

} // namespace orvel
