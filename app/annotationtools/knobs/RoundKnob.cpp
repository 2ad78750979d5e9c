/*
 * Draws a resize knob and turns left-button mouse events into the down, dragged and up calls of
 * its draggable base. The side is only carried along to identify the knob; the knob does not move
 * itself. A resize cursor appears on entry when a cursor type is set.
 */
#include "app/annotationtools/knobs/RoundKnob.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>

namespace orvel {

RoundKnob::RoundKnob(ResizeSide resizeSide, const QRect& frame, QWidget* parent)
    : QWidget(parent), m_resizeSide(resizeSide)
{
    setGeometry(frame);
}

QCursor RoundKnob::resizeCursor(RoundKnobCursorType type)
{
    const QString name = type == RoundKnobCursorType::topToBottom ? QStringLiteral(":/annotationtools/resize_view.svg")
                                                                  : QStringLiteral(":/annotationtools/resize_view_inversed.svg");
    // The hot spot is counted from the picture's top left corner, so a picture of another size
    // needs another one.
    return QCursor(QPixmap(name), 9, 9);
}

void RoundKnob::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The one-pixel ring lies inside the knob's bounds.
    const QRectF disc = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::white);
    painter.drawEllipse(disc);
}

void RoundKnob::enterEvent(QEnterEvent*)
{
    // The type is read on entry, so a type set while the pointer is already inside shows at the
    // next entry.
    if (m_cursorType)
        setCursor(resizeCursor(*m_cursorType));
}

void RoundKnob::leaveEvent(QEvent*)
{
    if (m_cursorType)
        setCursor(Qt::ArrowCursor);
}

void RoundKnob::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        // Ignoring the event hands it on to the parent widget, so other buttons still work on what
        // lies beneath.
        event->ignore();
        return;
    }
    mouseDown(*event);
}

void RoundKnob::mouseMoveEvent(QMouseEvent* event)
{
    // A move event has no button of its own, so the held buttons are tested instead. Qt keeps
    // sending moves to the pressed widget, and the drag goes on outside the disc.
    if (event->buttons().testFlag(Qt::LeftButton))
        mouseDragged(*event);
}

void RoundKnob::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    mouseUp(*event);
}

} // namespace orvel
