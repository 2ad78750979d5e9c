/*
 * Lets a window be resized through eight child strips laid over its sides and corners. A left
 * press on a strip records its edges, the pointer's global position and the window's geometry;
 * each move works out a new frame from that record, and the release drops it. The same event
 * filter watches the window itself, whose resizes and new children cause the strips to be laid out
 * again on top of the content.
 */
#include "app/editor/view/ImageEditorWindowEdges.h"

#include <QEvent>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>

namespace orvel {

namespace {

// The top left and bottom right corners share the falling diagonal, the other two the rising one.
Qt::CursorShape cursorFor(Qt::Edges edges)
{
    const bool horizontal = edges & (Qt::LeftEdge | Qt::RightEdge);
    const bool vertical = edges & (Qt::TopEdge | Qt::BottomEdge);
    if (horizontal && vertical) {
        const bool falling = edges == (Qt::TopEdge | Qt::LeftEdge) || edges == (Qt::BottomEdge | Qt::RightEdge);
        return falling ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor;
    }
    return horizontal ? Qt::SizeHorCursor : Qt::SizeVerCursor;
}

} // namespace

QRect resizedWindowFrame(const QRect& start, Qt::Edges edges, QPoint delta, const QSizeF& aspectRatio,
                         const QSize& minimum)
{
    // An empty frame or ratio would lead to a division by zero below, so the frame stays as it is.
    if (start.isEmpty() || aspectRatio.isEmpty())
        return start;
    const qreal ratio = aspectRatio.width() / aspectRatio.height();
    // dx and dy count growth, hence the turned signs: the left edge dragged by -30 makes the frame
    // 30 wider. An axis without a dragged edge counts as 0.
    const int dx = edges.testFlag(Qt::LeftEdge) ? -delta.x() : edges.testFlag(Qt::RightEdge) ? delta.x() : 0;
    const int dy = edges.testFlag(Qt::TopEdge) ? -delta.y() : edges.testFlag(Qt::BottomEdge) ? delta.y() : 0;
    const qreal widthChange = qreal(dx) / start.width();
    const qreal heightChange = qreal(dy) / start.height();
    // Changes are compared relative to each side. A 400 by 200 frame of ratio 2, dragged at its
    // bottom right by (40, 30), changes by 0.1 and 0.15, so the height leads and the result is 460
    // by 230. On a tie the width leads.
    const bool widthLeads = std::abs(widthChange) >= std::abs(heightChange);
    qreal width = widthLeads ? start.width() + dx : (start.height() + dy) * ratio;
    // The smallest frame of the proportions that holds the minimum.
    width = std::max({width, qreal(minimum.width()), minimum.height() * ratio});
    // The height comes from the width after the minimum is applied: at ratio 2 a minimum of 300 by
    // 200 needs a width of 400, not 300.
    const QSize size(qRound(width), qRound(width / ratio));

    QRect frame(start.topLeft(), size);
    // The frame was placed by its top left, so a drag of the left or top edge has to shift it back
    // until the opposite side is where it started.
    if (edges.testFlag(Qt::LeftEdge))
        frame.moveRight(start.right());
    if (edges.testFlag(Qt::TopEdge))
        frame.moveBottom(start.bottom());
    // A side's strip leaves the frame centred on the other axis.
    if (!(edges & (Qt::TopEdge | Qt::BottomEdge)))
        frame.moveTop(start.center().y() - size.height() / 2);
    if (!(edges & (Qt::LeftEdge | Qt::RightEdge)))
        frame.moveLeft(start.center().x() - size.width() / 2);
    return frame;
}

ImageEditorWindowEdges::ImageEditorWindowEdges(QWidget& window) : QObject(&window), m_window(window)
{
    const Qt::Edges all[] = {Qt::LeftEdge,
                             Qt::RightEdge,
                             Qt::TopEdge,
                             Qt::BottomEdge,
                             Qt::TopEdge | Qt::LeftEdge,
                             Qt::TopEdge | Qt::RightEdge,
                             Qt::BottomEdge | Qt::LeftEdge,
                             Qt::BottomEdge | Qt::RightEdge};
    for (std::size_t index = 0; index < m_strips.size(); ++index) {
        auto* widget = new QWidget(&m_window);
        widget->setCursor(cursorFor(all[index]));
        widget->installEventFilter(this);
        m_strips[index] = {all[index], widget};
    }
    // Only once all strips exist: each new child sends the window a ChildAdded event, and layOut
    // would then meet strips whose widget is still null.
    m_window.installEventFilter(this);
    layOut();
}

QWidget* ImageEditorWindowEdges::strip(Qt::Edges edges) const
{
    for (const Strip& strip : m_strips) {
        if (strip.edges == edges)
            return strip.widget;
    }
    return nullptr;
}

// Corners are squares of the strip's thickness and sides fill the length between them. In a 300 by
// 200 window with a thickness of 5, the top strip starts at x 5 and is 290 wide; the right one
// starts at x 295 and is 190 high.
void ImageEditorWindowEdges::layOut()
{
    const QRect area = m_window.rect();
    const int side = thickness;
    for (const Strip& strip : m_strips) {
        const int left = strip.edges.testFlag(Qt::LeftEdge) ? 0 : strip.edges.testFlag(Qt::RightEdge) ? area.width() - side : side;
        const int top = strip.edges.testFlag(Qt::TopEdge) ? 0 : strip.edges.testFlag(Qt::BottomEdge) ? area.height() - side : side;
        const bool alongX = !(strip.edges & (Qt::LeftEdge | Qt::RightEdge));
        const bool alongY = !(strip.edges & (Qt::TopEdge | Qt::BottomEdge));
        strip.widget->setGeometry(left, top, alongX ? area.width() - 2 * side : side,
                                  alongY ? area.height() - 2 * side : side);
        strip.widget->raise();
    }
}

bool ImageEditorWindowEdges::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_window) {
        // Over whatever the window shows, along its sides.
        if (event->type() == QEvent::Resize || event->type() == QEvent::ChildAdded)
            layOut();
        // Only watched here; the window goes on to handle the event itself.
        return false;
    }
    for (const Strip& strip : m_strips) {
        if (strip.widget == watched)
            return handleStripEvent(strip, event);
    }
    return false;
}

bool ImageEditorWindowEdges::handleStripEvent(const Strip& strip, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto* press = static_cast<QMouseEvent*>(event);
        if (press->button() != Qt::LeftButton)
            return false;
        m_drag = Drag{strip.edges, press->globalPosition().toPoint(), m_window.geometry()};
        return true;
    }
    case QEvent::MouseMove: {
        if (!m_drag)
            return false;
        // Measured in global coordinates, because the strip moves along with the window during the
        // resize.
        const QPoint delta = static_cast<QMouseEvent*>(event)->globalPosition().toPoint() - m_drag->pressPosition;
        // Starting from the frame at the press each time keeps rounding from adding up over many
        // moves. With no ratio set, that frame's own proportions hold.
        m_window.setGeometry(resizedWindowFrame(m_drag->startFrame, m_drag->edges, delta,
                                                m_aspectRatio.value_or(QSizeF(m_drag->startFrame.size())),
                                                m_window.minimumSize()));
        return true;
    }
    case QEvent::MouseButtonRelease:
        m_drag.reset();
        return true;
    default:
        return false;
    }
}

} // namespace orvel
