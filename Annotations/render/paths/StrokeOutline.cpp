#include "Annotations/render/paths/StrokeOutline.h"

#include <QPainterPathStroker>

namespace orvel {

QPainterPath strokeOutline(const QPainterPath& path, qreal width)
{
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::FlatCap);
    // Miter joins limited to 1 are always bevelled.
    stroker.setJoinStyle(Qt::BevelJoin);
    QPainterPath outline = stroker.createStroke(path);
    outline.setFillRule(Qt::WindingFill);
    return outline;
}

} // namespace orvel
