/*
 * Makes the knob round by setting the corner radius to half the width at each layout and clipping
 * to it.
 */
#include "Annotations/render/layers/ControlKnob.h"

namespace orvel {

ControlKnob::ControlKnob()
{
    setMasksToBounds(true);
}

void ControlKnob::layoutSublayers()
{
    setCornerRadius(frame().width() / 2);
}

} // namespace orvel
