/*
 * Applies the selection's frame to the widget and hands left-button presses and releases, and
 * mouse moves, to the drag handling inherited from Draggable.
 */
#include "app/editor/crop/CropDecoratorView.h"

#include <QMouseEvent>

namespace orvel {

CropDecoratorView::CropDecoratorView(QWidget* parent) : QWidget(parent)
{
    setCursor(Qt::SizeAllCursor);
}

void CropDecoratorView::setFrame(const QRectF& frame)
{
    m_frame = frame;
    // Edges at 10.4 and 20.2 give a widget from 10 to 21; the callback still gets the fractions.
    setGeometry(frame.toAlignedRect());
    if (m_frameDidChange)
        m_frameDidChange(m_frame);
}

void CropDecoratorView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    mouseDown(*event);
}

void CropDecoratorView::mouseMoveEvent(QMouseEvent* event)
{
    mouseDragged(*event);
}

void CropDecoratorView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    mouseUp(*event);
}

} // namespace orvel
