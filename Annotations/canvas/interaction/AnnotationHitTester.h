#pragma once

#include "Annotations/model/AnnotationModel.h"

#include <QPointF>

#include <optional>
#include <vector>

namespace orvel {

// Which annotation a press lands on. Each kind is hit on its selection path:
// an arrow on its outline, a pen within 5 points of its stroke, an outlined
// rectangle on a band along its edges, an obfuscated or highlighted area and
// a badge anywhere inside, a text in its box grown by its margins.
class AnnotationHitTester {
public:
    static bool isHit(const AnnotationModel& model, const QPointF& point);

    // Of the models hit at the point, the one drawn on top (the highest z
    // position; of equal ones, the first listed).
    static std::optional<AnnotationModel> topmostHit(const std::vector<AnnotationModel>& models,
                                                     const QPointF& point);
};

} // namespace orvel
