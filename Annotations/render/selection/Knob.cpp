#include "Annotations/render/selection/Knob.h"

#include "Annotations/render/selection/SelectionColors.h"

namespace orvel {

Knob Knob::around(const QString& id, const QPointF& centre, qreal side, const QColor& borderColor)
{
    // Steps back half a side on both axes: centre (50, 20) with side 10 gives a square from (45,
    // 15) to (55, 25).
    const QRectF frame(centre.x() - side / 2, centre.y() - side / 2, side, side);
    return {id, frame, borderColor, SelectionColors::knobOrange()};
}

} // namespace orvel
