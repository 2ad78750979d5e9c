/*
 * Tests a point against the selection paths of annotations and picks the uppermost one hit; a
 * model without a selection path is never hit.
 */
#include "Annotations/canvas/interaction/AnnotationHitTester.h"

#include "Annotations/render/paths/SelectionPathFactory.h"

#include <algorithm>

namespace orvel {

bool AnnotationHitTester::isHit(const AnnotationModel& model, const QPointF& point)
{
    const std::optional<QPainterPath> path = SelectionPathFactory::selectionPath(model);
    return path && path->contains(point);
}

std::optional<AnnotationModel> AnnotationHitTester::topmostHit(const std::vector<AnnotationModel>& models,
                                                               const QPointF& point)
{
    std::optional<AnnotationModel> topmost;
    for (const AnnotationModel& model : models) {
        // The cheap z comparison comes first, so no path is built for a model that lies below the
        // best hit so far.
        if ((!topmost || model.zPosition() > topmost->zPosition()) && isHit(model, point))
            topmost = model;
    }
    return topmost;
}

} // namespace orvel
