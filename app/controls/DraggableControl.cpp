/*
 * Paints an image centred in a widget and passes left-button presses, moves and releases on to
 * Draggable, which turns them into reports. The control does not move itself.
 */
#include "app/controls/DraggableControl.h"

#include <QMouseEvent>
#include <QPainter>

namespace orvel {

DraggableControl::DraggableControl(const QPixmap& image, const QRect& frame, QWidget* parent)
    : QWidget(parent)
    , m_image(image)
{
    setGeometry(frame);
}

// The image fills the control, shrunk to fit when it is larger, never grown,
// and centred.
void DraggableControl::paintEvent(QPaintEvent*)
{
    if (m_image.isNull())
        return;
    QSizeF size = m_image.deviceIndependentSize();
    // Scaled down only: a 40 by 20 image in a 20 by 20 control is drawn 20 by 10.
    if (size.width() > width() || size.height() > height())
        size.scale(QSizeF(this->size()), Qt::KeepAspectRatio);
    QRectF target(QPointF(), size);
    target.moveCenter(QRectF(rect()).center());
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(target, m_image, QRectF(m_image.rect()));
}

void DraggableControl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        // Ignoring the event lets the parent widget handle other buttons.
        event->ignore();
        return;
    }
    mouseDown(*event);
}

void DraggableControl::mouseMoveEvent(QMouseEvent* event)
{
    // A move event has no button() of its own, so the buttons held down are tested.
    if (event->buttons().testFlag(Qt::LeftButton))
        mouseDragged(*event);
}

void DraggableControl::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    mouseUp(*event);
}

} // namespace orvel
