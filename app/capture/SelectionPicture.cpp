/*
 * Renders the annotations to a transparent layer and paints such a layer over a picture.
 */
#include "app/capture/SelectionPicture.h"

#include "app/annotationtools/AnnotationViewController.h"

#include <QPainter>

namespace orvel::SelectionPicture {

QImage annotationLayer(const AnnotationViewController& annotations, const QSizeF& size, qreal devicePixelRatio)
{
    QImage transparent((size * devicePixelRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
    transparent.setDevicePixelRatio(devicePixelRatio);
    // A new QImage holds uninitialised pixels, so it is cleared before anything is drawn on it.
    transparent.fill(Qt::transparent);
    return annotations.render(transparent);
}

QImage compose(const QImage& picture, const QImage& layer)
{
    QImage composed = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&composed);
    // Scaled to the picture's logical size, so a layer of another pixel ratio still covers it.
    painter.drawImage(QRectF(QPointF(0, 0), composed.deviceIndependentSize()), layer);
    painter.end();
    // An opaque picture comes back without an alpha channel.
    return picture.hasAlphaChannel() ? composed : composed.convertToFormat(QImage::Format_RGB32);
}

} // namespace orvel::SelectionPicture
