#include "app/editor/view/ImageEditorImageView.h"

#include <QPainter>

namespace orvel {

ImageEditorImageView::ImageEditorImageView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ImageEditorImageView::setImage(const QImage& image)
{
    m_image = image;
    update();
}

void ImageEditorImageView::paintEvent(QPaintEvent*)
{
    if (m_image.isNull())
        return;
    const QSizeF fitted = m_image.deviceIndependentSize().scaled(QSizeF(size()), Qt::KeepAspectRatio);
    QRectF target(QPointF(), fitted);
    target.moveCenter(QRectF(rect()).center());
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, m_image);
}

} // namespace orvel
