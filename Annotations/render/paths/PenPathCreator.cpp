/*
 * Joins the points of a pen in stored order with straight segments.
 */
#include "Annotations/render/paths/PenPathCreator.h"

namespace orvel {

QPainterPath PenPathCreator::path(const Pen& pen)
{
    QPainterPath path;
    if (pen.points.empty())
        return path;
    path.moveTo(pen.points.front().toPointF());
    // Starting at begin() + 1 is valid only because an empty list has returned above.
    for (auto point = pen.points.begin() + 1; point != pen.points.end(); ++point)
        path.lineTo(point->toPointF());
    return path;
}

} // namespace orvel
