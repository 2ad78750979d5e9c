/*
 * Places a knob on each corner of a box, for rectangles and, through NumberKnobsCreator, for
 * number badges.
 */
#include "Annotations/render/selection/RectKnobsCreator.h"

#include "Annotations/render/selection/SelectionColors.h"

namespace orvel {

RectKnobPair RectKnobsCreator::knobs(const Rect& rect)
{
    return cornerKnobs(rect);
}

RectKnobPair RectKnobsCreator::cornerKnobs(const QString& modelId, const QRectF& box)
{
    const QColor border = SelectionColors::knobWhite();
    const auto knob = [&](const char* suffix, const QPointF& corner) {
        return Knob::around(modelId + QLatin1String(suffix), corner, Knob::size, border);
    };
    // The bottom of a QRectF is its larger y: for a box from (0, 0) to (30, 20), "_0" sits at (0,
    // 20) and "_2" at (0, 0).
    return {{
        {RectKnobType::bottomLeft, knob("_0", box.bottomLeft())},
        {RectKnobType::bottomRight, knob("_1", box.bottomRight())},
        {RectKnobType::topLeft, knob("_2", box.topLeft())},
        {RectKnobType::topRight, knob("_3", box.topRight())},
    }};
}

} // namespace orvel
