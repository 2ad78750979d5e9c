/*
 * Paints one image centred in the widget, counting its pixels as screen pixels and shrinking it in
 * proportion when it does not fit. The drawing area is worked out at each call from the widget's
 * present size and pixel ratio, so nothing needs updating on a resize.
 */
#include "app/gif/MoviePictureView.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace orvel {

MoviePictureView::MoviePictureView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("videoPreview"));
    setMinimumSize(1, 1);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
}

void MoviePictureView::setPicture(const QImage& picture)
{
    m_picture = picture;
    update();
}

QSize MoviePictureView::pixelSize() const
{
    return size() * devicePixelRatioF();
}

QRectF MoviePictureView::pictureRect() const
{
    if (m_picture.isNull())
        return {};
    // At a pixel ratio of 2, an image of 800 by 600 pixels takes 400 by 300 units of the view.
    const QSizeF natural = QSizeF(m_picture.size()) / devicePixelRatioF();
    const QSizeF shown = natural.width() <= width() && natural.height() <= height()
                             ? natural
                             : natural.scaled(QSizeF(size()), Qt::KeepAspectRatio);
    QRectF area(QPointF(), shown);
    area.moveCenter(QRectF(rect()).center());
    // Decoded at the size it is shown, a picture is copied to the screen as
    // it is, on whole pixels, rather than blended anew at every paint.
    if (shown == natural) {
        const qreal ratio = devicePixelRatioF();
        // At a ratio of 1.5, a left edge of 10.5 is pixel 15.75, which rounds to 16 and goes back
        // to about 10.67.
        area.moveTopLeft(QPointF(std::round(area.left() * ratio), std::round(area.top() * ratio)) / ratio);
    }
    return area;
}

void MoviePictureView::paintEvent(QPaintEvent*)
{
    if (m_picture.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(pictureRect(), m_picture);
}

void MoviePictureView::mouseReleaseEvent(QMouseEvent* event)
{
    // Letting go outside the view, after dragging off it, is no click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

} // namespace orvel
