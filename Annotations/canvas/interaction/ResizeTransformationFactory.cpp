/*
 * Routes a resize to the one transformation that handles both the model's type and the knob's
 * type. The start and the steps of a drag take the same route, so the steps reach the member that
 * recorded the start. Results are wrapped back into an AnnotationModel.
 */
#include "Annotations/canvas/interaction/ResizeTransformationFactory.h"

#include "Annotations/canvas/interaction/ResizeTransformation.h"

#include <optional>
#include <variant>

namespace orvel {

namespace {

template<ResizeTransformation Transformation, class Action>
bool applyIfMatching(Transformation& transformation, const AnnotationModel& model, const KnobType& knob,
                     Action& action)
{
    // Both types have to match: rectangles and badges share RectKnobType, so the knob alone can't
    // tell them apart.
    const auto* typedModel = model.as<typename Transformation::Model>();
    const auto* typedKnob = std::get_if<typename Transformation::Knob>(&knob);
    if (!typedModel || !typedKnob)
        return false;
    action(transformation, *typedModel, *typedKnob);
    return true;
}

} // namespace

template<class Action>
bool ResizeTransformationFactory::withTransformation(const AnnotationModel& model, const KnobType& knob,
                                                     Action&& action)
{
    // The chain stops at the first match, so the action runs at most once.
    return applyIfMatching(m_arrow, model, knob, action) || applyIfMatching(m_rect, model, knob, action)
           || applyIfMatching(m_number, model, knob, action) || applyIfMatching(m_text, model, knob, action);
}

void ResizeTransformationFactory::resizingStarted(const AnnotationModel& model, const KnobType& knob,
                                                  const QPointF& /*point*/)
{
    withTransformation(model, knob, [](auto& transformation, const auto& typedModel, auto typedKnob) {
        transformation.resizingStarted(typedModel, typedKnob);
    });
}

AnnotationModel ResizeTransformationFactory::resizedAnnotation(const AnnotationModel& model, const KnobType& knob,
                                                               const QPointF& delta)
{
    std::optional<AnnotationModel> resized;
    withTransformation(model, knob, [&](auto& transformation, const auto& typedModel, auto typedKnob) {
        resized = AnnotationModel(transformation.resizedModel(typedModel, typedKnob, delta));
    });
    // Still empty when nothing matched, for example an arrow with a rectangle knob; the caller
    // then gets its own model back.
    return resized.value_or(model);
}

} // namespace orvel
