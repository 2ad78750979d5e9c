/*
 * Shows a live preview of a decorated image and takes dropped files. A new image, a changed
 * decoration and a resize all lead to one placing step, which works out the scale, renders a
 * pixmap and asks for a repaint; painting then only draws that pixmap. Drops are passed to the
 * delegate, which decides whether to accept them.
 */
#include "app/annotationtools/socialeditor/ImageSocialEditorCanvasView.h"

#include "app/annotationtools/filters/ImageFiltersRenderer.h"
#include "app/annotationtools/socialeditor/ImageFitting.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPainter>

namespace orvel {

// The desktop's light grey and orange, fixed so that the canvas looks the
// same in light and dark palettes.
const QColor ImageSocialEditorCanvasView::defaultBackgroundColor = QColor(170, 170, 170);
const QColor ImageSocialEditorCanvasView::draggingEnteredBackgroundColor = QColor(255, 149, 0);

ImageSocialEditorCanvasView::ImageSocialEditorCanvasView(QWidget* parent) : QWidget(parent)
{
    setAcceptDrops(true);
}

void ImageSocialEditorCanvasView::setImage(const QImage& image)
{
    m_image = image;
    // The scaled copy is reused by size alone, so without this a new image of the same size would
    // show the old picture.
    m_scaledImage = QImage();
    // Padding and shadow carry over to the new image; only the corner radius starts again.
    m_decoration.cornerRadius = 0;
    placeImage();
    // Told last, so that the delegate finds the frames already matching the new image.
    if (ImageSocialEditorCanvasViewDelegate* delegate = m_delegate.get())
        delegate->canvasViewDidPlaceImage(this);
}

void ImageSocialEditorCanvasView::setCornerRadius(int cornerRadius)
{
    SocialImageDecoration decoration = m_decoration;
    decoration.cornerRadius = cornerRadius;
    setDecoration(decoration);
}

void ImageSocialEditorCanvasView::setPadding(int padding)
{
    SocialImageDecoration decoration = m_decoration;
    decoration.padding = padding;
    setDecoration(decoration);
}

void ImageSocialEditorCanvasView::setShadowPercent(int shadowPercent)
{
    SocialImageDecoration decoration = m_decoration;
    decoration.shadowPercent = shadowPercent;
    setDecoration(decoration);
}

void ImageSocialEditorCanvasView::setDecoration(const SocialImageDecoration& decoration)
{
    // Skips scaling and rendering when nothing changed, as when a slider reports a value that
    // rounds to the same setting.
    if (decoration == m_decoration)
        return;
    m_decoration = decoration;
    placeImage();
}

QRectF ImageSocialEditorCanvasView::decoratedFrame() const
{
    // An image of 400 by 300 with padding 50 counts as 500 by 400. In a canvas of 250 by 400 it is
    // halved and lies at (0, 100), 250 by 200.
    const QSizeF decoratedSize = m_image.deviceIndependentSize() + QSizeF(2 * m_decoration.padding, 2 * m_decoration.padding);
    return fittingRectIfLarger(decoratedSize, rect());
}

QRectF ImageSocialEditorCanvasView::imageFrame() const
{
    if (m_image.isNull())
        return {};
    // Padding is in image units, so it shrinks by the coefficient of the last placing: 50 at 0.5
    // is 25, which leaves 200 by 150 for the image in that example.
    const double margin = m_decoration.padding * m_layoutCoeff;
    return decoratedFrame().adjusted(margin, margin, -margin, -margin);
}

void ImageSocialEditorCanvasView::placeImage()
{
    // Cleared first, so that if rendering fails the canvas shows its plain background and not an
    // outdated preview.
    m_shownImage = QPixmap();
    if (m_image.isNull()) {
        update();
        return;
    }
    const QRectF frame = decoratedFrame();
    const double decoratedWidth = m_image.deviceIndependentSize().width() + 2 * m_decoration.padding;
    m_layoutCoeff = frame.width() / decoratedWidth;

    // Drawn by the renderer that saves the image, at the scale shown, so that
    // the preview is what the file will hold.
    const qreal scale = m_layoutCoeff * devicePixelRatioF();
    // At least one pixel each way, because the renderer refuses an empty image.
    const QSize shownImageSize = (m_image.deviceIndependentSize() * scale).toSize().expandedTo(QSize(1, 1));
    // Ignoring the aspect ratio gives exactly the requested size; otherwise rounding could make
    // this comparison fail each time and scale again.
    if (m_scaledImage.size() != shownImageSize)
        m_scaledImage = m_image.scaled(shownImageSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const auto rendered = ImageFiltersRenderer().render(m_scaledImage, m_decoration.rendererInput(scale));
    if (rendered) {
        m_shownImage = QPixmap::fromImage(rendered.value());
        // The pixmap holds device pixels; the ratio makes it draw at its logical size, matching
        // the decorated frame.
        m_shownImage.setDevicePixelRatio(devicePixelRatioF());
    }
    update();
}

void ImageSocialEditorCanvasView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_backgroundColor);
    if (!m_shownImage.isNull())
        painter.drawPixmap(decoratedFrame().topLeft(), m_shownImage);
    painter.setPen(palette().color(QPalette::Mid));
    // A one-pixel outline is drawn one pixel beyond the rectangle's width and height, so it is
    // shrunk to stay visible.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void ImageSocialEditorCanvasView::resizeEvent(QResizeEvent*)
{
    // The scale depends on the widget's size. While the decorated image fits at full size, the
    // scaled copy is reused and only the rendering is repeated.
    placeImage();
}

void ImageSocialEditorCanvasView::setBackgroundColor(const QColor& color)
{
    m_backgroundColor = color;
    update();
}

void ImageSocialEditorCanvasView::dragEnterEvent(QDragEnterEvent* event)
{
    // The drag is accepted whatever it holds; its contents are looked at only on the drop.
    setBackgroundColor(draggingEnteredBackgroundColor);
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void ImageSocialEditorCanvasView::dragLeaveEvent(QDragLeaveEvent*)
{
    setBackgroundColor(defaultBackgroundColor);
}

void ImageSocialEditorCanvasView::dropEvent(QDropEvent* event)
{
    // A drop ends the drag without a leave event, so the colour must be restored here too.
    setBackgroundColor(defaultBackgroundColor);
    ImageSocialEditorCanvasViewDelegate* delegate = m_delegate.get();
    const QList<QUrl> urls = event->mimeData()->urls();
    // The delegate is asked only about a single URL; several at once, or none, are ignored.
    if (delegate && urls.size() == 1 && delegate->canvasViewDidReceiveFileURL(this, urls.first())) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

} // namespace orvel
