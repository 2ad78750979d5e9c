#pragma once

#include <QPointF>

#include <concepts>

namespace orvel {

// Resizes one kind of annotation by one kind of knob during a drag: told once
// when the drag starts, then asked for the model after each step.
template<class Transformation>
concept ResizeTransformation = requires(Transformation transformation, const typename Transformation::Model& model,
                                        typename Transformation::Knob knob, QPointF delta) {
    transformation.resizingStarted(model, knob);
    { transformation.resizedModel(model, knob, delta) } -> std::same_as<typename Transformation::Model>;
};

} // namespace orvel
