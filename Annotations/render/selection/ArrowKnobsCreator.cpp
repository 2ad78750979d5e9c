/*
 * Centres one knob on each end of an arrow. Knobs compare by id alone, so the two suffixes must
 * differ, or the tip and the tail would count as the same knob.
 */
#include "Annotations/render/selection/ArrowKnobsCreator.h"

#include "Annotations/render/selection/SelectionColors.h"

namespace orvel {

ArrowKnobPair ArrowKnobsCreator::knobs(const Arrow& arrow)
{
    const QColor border = SelectionColors::knobWhite();
    const auto knob = [&](const char* suffix, const AnnotationPoint& point) {
        return Knob::around(arrow.id + QLatin1String(suffix), point.toPointF(), Knob::size, border);
    };
    return {{
        {ArrowKnobType::from, knob("_0", arrow.origin)},
        {ArrowKnobType::to, knob("_1", arrow.to)},
    }};
}

} // namespace orvel
