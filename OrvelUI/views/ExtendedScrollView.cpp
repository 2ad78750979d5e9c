/*
 * Holds back wheel events while scrolling is off, with wheelEvent and a filter on the scroll bars
 * reading the same flag.
 */
#include "OrvelUI/views/ExtendedScrollView.h"

#include <QScrollBar>
#include <QWheelEvent>

namespace orvel {

ExtendedScrollView::ExtendedScrollView(QWidget* parent)
    : QScrollArea(parent)
{
    // Scroll bars take wheel events over them themselves.
    verticalScrollBar()->installEventFilter(this);
    horizontalScrollBar()->installEventFilter(this);
}

void ExtendedScrollView::setScrollingEnabled(bool enabled)
{
    m_scrollingEnabled = enabled;
}

void ExtendedScrollView::wheelEvent(QWheelEvent* event)
{
    if (m_scrollingEnabled) {
        QScrollArea::wheelEvent(event);
        return;
    }
    event->accept();
}

bool ExtendedScrollView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Wheel && !m_scrollingEnabled) {
        event->accept();
        return true;
    }
    // QScrollArea follows its content widget's resizes through this same filter, so the other
    // events must go on to it.
    return QScrollArea::eventFilter(watched, event);
}

} // namespace orvel
