/*
 * Computes where a parked overlay lies and how large it may be, from the arguments alone and with
 * y growing upwards. For a 120 point square in a 400 by 300 selection at (100, 50), left is 115,
 * right 365, bottom 65 and top 215; the middles are 240 and 140.
 */
#include "app/recording/WebcamStickyFrameTransformer.h"

#include <algorithm>

namespace orvel {

QPointF WebcamStickyFrameTransformer::origin(WebcamStickyPlace place, const QRectF& sourceFrame, const QSizeF& size)
{
    const qreal left = sourceFrame.x() + margin;
    const qreal right = sourceFrame.x() + sourceFrame.width() - margin - size.width();
    const qreal horizontalMiddle = sourceFrame.x() + sourceFrame.width() / 2 - size.width() / 2;
    const qreal bottom = sourceFrame.y() + margin;
    const qreal top = sourceFrame.y() + sourceFrame.height() - margin - size.height();
    const qreal verticalMiddle = sourceFrame.y() + sourceFrame.height() / 2 - size.height() / 2;

    switch (place) {
    case WebcamStickyPlace::rightBottomCorner:
        return {right, bottom};
    case WebcamStickyPlace::rightTopCorner:
        return {right, top};
    case WebcamStickyPlace::rightEdgeMiddle:
        return {right, verticalMiddle};
    case WebcamStickyPlace::leftBottomCorner:
        return {left, bottom};
    case WebcamStickyPlace::leftTopCorner:
        return {left, top};
    case WebcamStickyPlace::leftEdgeMiddle:
        return {left, verticalMiddle};
    case WebcamStickyPlace::topEdgeMiddle:
        return {horizontalMiddle, top};
    case WebcamStickyPlace::bottomEdgeMiddle:
        return {horizontalMiddle, bottom};
    }
    // Reached only by a value that is none of the enumerators.
    return {right, bottom};
}

qreal WebcamStickyFrameTransformer::fittedSide(const QRectF& sourceFrame)
{
    // The shorter side decides: 400 by 300 gives 300 - 30 = 270, while 100 by 20 gives -10, which
    // is raised to 1.
    const qreal side = std::min(sourceFrame.width(), sourceFrame.height()) - 2 * margin;
    return std::max(side, minimumFittedSide);
}

} // namespace orvel
