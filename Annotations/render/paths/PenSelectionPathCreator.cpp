/*
 * Widens the open line of a pen into a band with an area, so that a click beside the line still
 * hits.
 */
#include "Annotations/render/paths/PenSelectionPathCreator.h"

#include "Annotations/render/paths/PenPathCreator.h"
#include "Annotations/render/paths/StrokeOutline.h"

namespace orvel {

namespace {

constexpr qreal penSelectionWidth = 10;

} // namespace

QPainterPath PenSelectionPathCreator::selectionPath(const Pen& pen)
{
    return strokeOutline(PenPathCreator::path(pen), penSelectionWidth);
}

} // namespace orvel
