/*
 * Moves the inherited text drawing down by one offset, used alike for painting and for the
 * reported bounds, so that the moved text isn't skipped or left unrefreshed.
 */
#include "Annotations/render/layers/NumberTextLayer.h"

#include <QPainter>

namespace orvel {

qreal NumberTextLayer::verticalOffset(qreal height, qreal fontSize)
{
    // In a frame 30 high, size 20 gives 5 - 2 = 3.
    return (height - fontSize) * 0.5 + fontSize / -10;
}

QRectF NumberTextLayer::contentBounds() const
{
    return frame() | TextLayer::contentBounds().translated(0, verticalOffset(frame().height(), fontSize()));
}

void NumberTextLayer::drawContents(QPainter& painter) const
{
    painter.save();
    painter.translate(0, verticalOffset(frame().height(), fontSize()));
    TextLayer::drawContents(painter);
    painter.restore();
}

} // namespace orvel
