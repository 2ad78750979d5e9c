/*
 * Puts three knobs on the edges of a text's selection box, each with the text's id plus its own
 * suffix, so the ids stay unique among several texts.
 */
#include "Annotations/render/selection/TextKnobsCreator.h"

#include "Annotations/render/selection/SelectionColors.h"
#include "Annotations/render/selection/TextSelectionBox.h"

namespace orvel {

namespace {

constexpr qreal resizeKnobSize = 11;
constexpr qreal scaleKnobSize = 12;

} // namespace

TextKnobPair TextKnobsCreator::knobs(const Text& text)
{
    // A box from (0, 0) to (100, 40) puts the knobs at (0, 20), (100, 20) and (50, 40).
    const QRectF box = textSelectionBox(text);
    const QColor grey = SelectionColors::knobGrey();
    return {{
        {TextKnobType::resizeLeft,
         Knob::around(text.id + QStringLiteral("_0"), QPointF(box.left(), box.center().y()), resizeKnobSize, grey)},
        {TextKnobType::resizeRight,
         Knob::around(text.id + QStringLiteral("_1"), QPointF(box.right(), box.center().y()), resizeKnobSize, grey)},
        {TextKnobType::bottomScale,
         Knob::around(text.id + QStringLiteral("_2"), QPointF(box.center().x(), box.bottom()), scaleKnobSize,
                      SelectionColors::knobWhite())},
    }};
}

} // namespace orvel
