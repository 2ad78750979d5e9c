#include "Annotations/render/selection/ArrowKnobsCreator.h"

#include "Annotations/render/selection/SelectionColors.h"

namespace orvel {

ArrowKnobPair ArrowKnobsCreator::knobs(const Arrow& arrow)
{
    const QColor border = SelectionColors::knobWhite();
    return {{
        {ArrowKnobType::from, Knob::around(arrow.id + QStringLiteral("_0"), arrow.origin.toPointF(), Knob::size, border)},
        {ArrowKnobType::to, Knob::around(arrow.id + QStringLiteral("_1"), arrow.to.toPointF(), Knob::size, border)},
    }};
}

} // namespace orvel
