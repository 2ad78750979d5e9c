/*
 * Scales an image size down, never up, to fit a frame and centres the result.
 */
#include "app/annotationtools/socialeditor/ImageFitting.h"

#include <algorithm>

namespace orvel {

QRectF fittingRectIfLarger(const QSizeF& imageSize, const QRectF& frame)
{
    if (imageSize.width() <= 0 || imageSize.height() <= 0)
        return QRectF(QPointF(), imageSize);
    // The 1.0 caps the scale. An image of 400 by 200 in a frame of 100 by 100 gets the smaller of
    // 0.25 and 0.5 and becomes 100 by 50.
    const qreal scale = std::min({1.0, frame.width() / imageSize.width(), frame.height() / imageSize.height()});
    QRectF fitted(QPointF(), imageSize * scale);
    fitted.moveCenter(frame.center());
    return fitted;
}

} // namespace orvel
