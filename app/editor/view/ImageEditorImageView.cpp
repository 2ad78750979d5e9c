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

void ImageEditorImageView::setImageFrame(const QRect& frame)
{
    if (frame == m_imageFrame)
        return;
    m_imageFrame = frame;
    update();
}

void ImageEditorImageView::paintEvent(QPaintEvent*)
{
    if (m_image.isNull() || m_imageFrame.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(m_imageFrame, m_image);
}

} // namespace orvel
