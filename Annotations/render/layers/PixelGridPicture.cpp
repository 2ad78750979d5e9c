/*
 * Draws through an image that is made again only when the pixel ratio, render hints, scale or
 * fraction of a pixel under the anchor changes. The anchor's device position is split into a whole
 * pixel, which only places the image, and a fraction, which is drawn into it.
 */
#include "Annotations/render/layers/PixelGridPicture.h"

#include <QPaintDevice>
#include <QPainter>
#include <QTransform>

#include <cmath>

namespace orvel {

void PixelGridPicture::paint(QPainter& painter, const QPointF& anchor, const QRectF& bounds,
                             const std::function<void(QPainter&)>& draw)
{
    if (bounds.isEmpty())
        return;
    const QTransform device = painter.deviceTransform();
    if (device.type() > QTransform::TxScale) {
        painter.save();
        painter.translate(anchor);
        draw(painter);
        painter.restore();
        return;
    }
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QPointF scale(device.m11(), device.m22());
    const QPointF pixel = device.map(anchor);
    // Device position 10.25 gives pixel 10 and phase 0.25; moved by three pixels, 13.25 has the
    // same phase and reuses the image. Rounding down keeps the phase from 0 up to 1 for negative
    // positions too: -0.25 gives -1 and 0.75.
    const QPointF whole(std::floor(pixel.x()), std::floor(pixel.y()));
    const QPointF phase = pixel - whole;
    const QPainter::RenderHints hints = painter.renderHints();
    if (m_image.isNull() || ratio != m_ratio || hints != m_hints || scale != m_scale || phase != m_phase) {
        const QTransform onGrid(scale.x(), 0, 0, scale.y(), phase.x(), phase.y());
        const QRect pixels = onGrid.mapRect(bounds).toAlignedRect().adjusted(-1, -1, 1, 1);
        QImage image(pixels.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            // The block ends the painter before the image is given its ratio and kept.
            QPainter imagePainter(&image);
            imagePainter.setRenderHints(hints);
            imagePainter.setTransform(onGrid * QTransform::fromTranslate(-pixels.left(), -pixels.top()));
            draw(imagePainter);
        }
        image.setDevicePixelRatio(ratio);
        m_image = image;
        m_ratio = ratio;
        m_hints = hints;
        m_scale = scale;
        m_phase = phase;
        m_offset = pixels.topLeft();
    }
    painter.save();
    painter.resetTransform();
    // Whatever still maps points to pixels (the pixel ratio, a window's
    // offset) is undone for the picture's place.
    const QPointF place = painter.deviceTransform().inverted().map(whole + QPointF(m_offset));
    // The image already fits the pixel grid, so smoothing could only blur it.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(place, m_image);
    painter.restore();
}

} // namespace orvel
