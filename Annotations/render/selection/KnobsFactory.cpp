/*
 * Picks the knob builder by the concrete type a model holds and wraps the result in the KnobPair
 * variant. Number badges share RectKnobPair with rectangles, so the pair alone does not tell the
 * two apart.
 */
#include "Annotations/render/selection/KnobsFactory.h"

#include "Annotations/render/selection/ArrowKnobsCreator.h"
#include "Annotations/render/selection/NumberKnobsCreator.h"
#include "Annotations/render/selection/RectKnobsCreator.h"
#include "Annotations/render/selection/TextKnobsCreator.h"

namespace orvel {

std::optional<KnobPair> KnobsFactory::knobs(const AnnotationModel& model)
{
    if (const auto* arrow = model.as<Arrow>())
        return ArrowKnobsCreator::knobs(*arrow);
    if (const auto* rect = model.as<Rect>())
        return RectKnobsCreator::knobs(*rect);
    if (const auto* number = model.as<Number>())
        return NumberKnobsCreator::knobs(*number);
    if (const auto* text = model.as<Text>())
        return TextKnobsCreator::knobs(*text);
    return std::nullopt;
}

} // namespace orvel
