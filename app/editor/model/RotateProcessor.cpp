#include "app/editor/model/RotateProcessor.h"

#include <QColorSpace>
#include <QPainter>
#include <QTransform>

#include <cmath>

namespace orvel {

namespace {

// Sines and cosines are not exact: a side of 300 may come out as 299.9999999,
// which must not lose a pixel.
int wholePixels(qreal length)
{
    return int(std::floor(length + 1e-6));
}

} // namespace

std::optional<QImage> RotateProcessor::rotate(const QImage& image, double degrees) const
{
    if (image.isNull())
        return std::nullopt;
    // Counter-clockwise on screen is a negative angle with y growing downwards.
    QTransform rotation;
    rotation.rotate(-degrees);
    const QRectF bounds = rotation.mapRect(QRectF(image.rect()));
    QImage rotated(wholePixels(bounds.width()), wholePixels(bounds.height()), QImage::Format_ARGB32_Premultiplied);
    if (rotated.isNull())
        return std::nullopt;
    rotated.setColorSpace(image.colorSpace());
    rotated.setDotsPerMeterX(image.dotsPerMeterX());
    rotated.setDotsPerMeterY(image.dotsPerMeterY());
    rotated.fill(Qt::transparent);

    QPainter painter(&rotated);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.translate(rotated.width() / 2.0, rotated.height() / 2.0);
    painter.rotate(-degrees);
    painter.drawImage(QRectF(-image.width() / 2.0, -image.height() / 2.0, image.width(), image.height()), image,
                      QRectF(image.rect()));
    painter.end();
    return rotated;
}

} // namespace orvel
