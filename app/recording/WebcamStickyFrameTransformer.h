#pragma once

#include "app/recording/WebcamStickyPlace.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>

namespace orvel {

// Where the camera overlay parks inside the selection. Rectangles are in the
// overlay view's coordinates with the origin at the bottom left and y
// growing upwards, so a QRectF's y() is its lowest edge.
class WebcamStickyFrameTransformer final {
public:
    // How far a parked overlay keeps from the selection's edges.
    static constexpr qreal margin = 15;

    // The overlay's origin (its bottom-left corner) at the place.
    static QPointF origin(WebcamStickyPlace place, const QRectF& sourceFrame, const QSizeF& size);

    // The side of a square overlay that fits the selection with the margin
    // all round. A selection too small for any overlay still gets a side of
    // at least minimumFittedSide, never an empty or negative square; the
    // scene hides the overlay then.
    static qreal fittedSide(const QRectF& sourceFrame);
    static constexpr qreal minimumFittedSide = 1;
};

} // namespace orvel
