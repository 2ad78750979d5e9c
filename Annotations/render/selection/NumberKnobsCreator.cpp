/*
 * Delegates to the rectangle code, so a change to corner knobs there reaches badges too.
 */
#include "Annotations/render/selection/NumberKnobsCreator.h"

#include "Annotations/render/selection/RectKnobsCreator.h"

namespace orvel {

RectKnobPair NumberKnobsCreator::knobs(const Number& number)
{
    return RectKnobsCreator::cornerKnobs(number);
}

} // namespace orvel
