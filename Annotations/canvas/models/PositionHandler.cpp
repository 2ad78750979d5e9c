/*
 * Derives stacking positions from the highest stored zPosition, read afresh from the data source
 * on each call.
 */
#include "Annotations/canvas/models/PositionHandler.h"

#include <algorithm>

namespace orvel {

double highestZPosition(const std::vector<AnnotationModel>& models)
{
    if (models.empty())
        return 0;
    return std::ranges::max(models, {}, &AnnotationModel::zPosition).zPosition();
}

double PositionHandler::highestZPosition() const
{
    const auto dataSource = m_dataSource.lock();
    // A data source that is gone counts as an empty canvas.
    return dataSource ? orvel::highestZPosition(dataSource->allModels()) : 0;
}

bool PositionHandler::canBringToFront(const AnnotationModel& model) const
{
    const Rect* rect = model.as<Rect>();
    return !rect || rect->rectType == RectModelType::regular;
}

double PositionHandler::zPositionAfterPress(const AnnotationModel& model) const
{
    const double highest = highestZPosition();
    // With a highest of 5, a model at 3 moves to 6, while one at 5 stays, even when another shares
    // that position.
    if (model.zPosition() < highest && canBringToFront(model))
        return highest + 1;
    return model.zPosition();
}

} // namespace orvel
