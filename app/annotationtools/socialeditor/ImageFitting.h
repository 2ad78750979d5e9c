#pragma once

#include <QRectF>
#include <QSizeF>

namespace orvel {

// Where an image of the size is shown in the frame: at its own size when it
// fits, else scaled down to the largest size that fits with its aspect ratio
// kept; centred in the frame either way. A size with a side that is not
// positive comes back unchanged at the origin.
QRectF fittingRectIfLarger(const QSizeF& imageSize, const QRectF& frame);

} // namespace orvel
