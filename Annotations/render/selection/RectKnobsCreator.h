#pragma once

#include "Annotations/model/ModelProtocols.h"
#include "Annotations/model/Rect.h"
#include "Annotations/render/selection/KnobPair.h"

#include <QRectF>

namespace orvel {

// The knobs of a rectangle: one on each corner of its normalised box, however
// it was drawn.
class RectKnobsCreator {
public:
    static RectKnobPair knobs(const Rect& rect);

    // The corner knobs of any box-shaped model: "_0" bottom left, "_1" bottom
    // right, "_2" top left, "_3" top right (y grows downwards).
    template<RectBased Model>
    static RectKnobPair cornerKnobs(const Model& model)
    {
        return cornerKnobs(model.id, normalizedBox(model));
    }

private:
    static RectKnobPair cornerKnobs(const QString& modelId, const QRectF& box);
};

} // namespace orvel
