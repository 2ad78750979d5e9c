#pragma once

#include <QImage>

namespace orvel {

// The image softened by about the radius in pixels: three box blurs, which
// come close to a Gaussian one. Works on every channel of a premultiplied image.
QImage blurred(const QImage& image, qreal radius);

} // namespace orvel
