#include "app/controls/ScrollView.h"

#include <QScrollBar>
#include <QWheelEvent>

namespace orvel {

ScrollView::ScrollView(QWidget* parent)
    : QScrollArea(parent)
{
    // Scroll bars take wheel events over them directly.
    verticalScrollBar()->installEventFilter(this);
    horizontalScrollBar()->installEventFilter(this);
}

// A switched-off scroll view swallows the wheel, so that nothing behind it
// scrolls in its place either.
void ScrollView::wheelEvent(QWheelEvent* event)
{
    if (m_disableScroll) {
        event->accept();
        return;
    }
    QScrollArea::wheelEvent(event);
}

bool ScrollView::eventFilter(QObject* watched, QEvent* event)
{
    if (m_disableScroll && event->type() == QEvent::Wheel
        && (watched == verticalScrollBar() || watched == horizontalScrollBar())) {
        event->accept();
        return true;
    }
    return QScrollArea::eventFilter(watched, event);
}

} // namespace orvel
