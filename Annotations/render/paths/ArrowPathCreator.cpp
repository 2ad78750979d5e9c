#include "Annotations/render/paths/ArrowPathCreator.h"

#include <QPolygonF>
#include <QTransform>

#include <cmath>

namespace orvel {

QPainterPath ArrowPathCreator::path(const Arrow& arrow)
{
    const QPointF from = arrow.origin.toPointF();
    const QPointF to = arrow.to.toPointF();
    const qreal length = std::hypot(to.x() - from.x(), to.y() - from.y());

    const qreal tailWidth = arrow.lineWidth + length / 45;
    const qreal headWidth = std::min(3.2 * tailWidth, length / 15 + 15);
    // A short arrow is all head, and a head is never longer than four tail widths.
    const qreal rawHeadLength = length >= 20 ? length / 15 + 20 : length;
    const qreal headLength = rawHeadLength / tailWidth > 4 ? 4 * tailWidth : rawHeadLength;
    return arrowPolygon(from, to, tailWidth, headWidth, headLength);
}

QPainterPath ArrowPathCreator::arrowPolygon(const QPointF& from, const QPointF& to, qreal tailWidth, qreal headWidth,
                                            qreal headLength)
{
    const qreal dx = to.x() - from.x();
    const qreal dy = to.y() - from.y();
    const qreal length = std::hypot(dx, dy);
    // Without a length there is no direction to lay the arrow along.
    if (length == 0)
        return {};

    // Laid out along the x axis from the origin, then turned and moved onto the points.
    const QPolygonF outline{
        QPointF(0, tailWidth / 2),
        QPointF(length - headLength, tailWidth / 2),
        QPointF(length - headLength, headWidth / 2),
        QPointF(length, 0),
        QPointF(length - headLength, -headWidth / 2),
        QPointF(length - headLength, -tailWidth / 2),
        QPointF(0, -tailWidth / 2),
    };
    const QTransform placement(dx / length, dy / length, -dy / length, dx / length, from.x(), from.y());

    QPainterPath path;
    path.addPolygon(placement.map(outline));
    path.closeSubpath();
    return path;
}

} // namespace orvel
