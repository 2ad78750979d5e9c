#include "app/recording/RecordingOptions.h"

namespace orvel {

RecordingRect RecordingRect::fromBottomLeft(const QRectF& bottomLeftOrigin, qreal screenHeight)
{
    const qreal top = screenHeight - bottomLeftOrigin.y() - bottomLeftOrigin.height();
    return {bottomLeftOrigin, QRectF(bottomLeftOrigin.x(), top, bottomLeftOrigin.width(), bottomLeftOrigin.height())};
}

} // namespace orvel
