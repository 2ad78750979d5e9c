/*
 * Paints a pixmap over the widget by choosing a placement from the current width, turning it into
 * a target rectangle and letting the widget's bounds crop it.
 */
#include "OrvelUI/views/ImageAspectFillView.h"

#include <QPainter>

#include <algorithm>

namespace orvel {

ImageAspectFillView::ImageAspectFillView(QWidget* parent)
    : QWidget(parent)
{
}

void ImageAspectFillView::setImage(const QPixmap& image)
{
    m_image = image;
    update();
}

ImageAspectFillView::ContentsGravity ImageAspectFillView::contentsGravity() const
{
    const bool viewIsWider = !m_image.isNull() && width() > m_image.deviceIndependentSize().width();
    return viewIsWider ? ContentsGravity::center : ContentsGravity::resizeAspectFill;
}

QRectF ImageAspectFillView::imageRect() const
{
    const QSizeF imageSize = m_image.deviceIndependentSize();
    QSizeF shown = imageSize;
    // The larger factor covers both sides: a 200x100 image in a 100x100 view has factors 0.5 and
    // 1, stays 200x100, and once centred loses 50 on the left and right.
    if (contentsGravity() == ContentsGravity::resizeAspectFill)
        shown = imageSize * std::max(width() / imageSize.width(), height() / imageSize.height());
    QRectF area(QPointF(0, 0), shown);
    area.moveCenter(QRectF(rect()).center());
    return area;
}

void ImageAspectFillView::paintEvent(QPaintEvent*)
{
    // imageRect() divides by the image's size, so a null pixmap must not reach it.
    if (m_image.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(imageRect(), m_image, QRectF(m_image.rect()));
}

} // namespace orvel
