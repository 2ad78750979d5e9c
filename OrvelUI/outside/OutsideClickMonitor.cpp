#include "OrvelUI/outside/OutsideClickMonitor.h"

#include <QApplication>
#include <QMouseEvent>

#include <algorithm>

namespace orvel {

namespace {

// Whether the press landed on the view: in the view's window, within the
// view's rectangle on the screen.
bool isInside(const QPointer<QWidget>& view, const QWidget& pressedWindow, QPoint globalPosition)
{
    return view && view->isVisible() && view->window() == &pressedWindow
           && QRect(view->mapToGlobal(QPoint(0, 0)), view->size()).contains(globalPosition);
}

} // namespace

OutsideClickMonitor::OutsideClickMonitor(QWidget& view, const QList<QWidget*>& ignoredViews)
    : m_view(&view)
{
    for (QWidget* ignored : ignoredViews)
        m_ignoredViews.append(ignored);
    qApp->installEventFilter(this);
}

OutsideClickMonitor::~OutsideClickMonitor()
{
    qApp->removeEventFilter(this);
}

bool OutsideClickMonitor::eventFilter(QObject* watched, QEvent* event)
{
    const bool isPress = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
    // The press also passes through its window and, when ignored, through
    // the parents of the widget under the mouse; the judgement is the same
    // on each, so only widgets are looked at.
    if (!isPress || !watched->isWidgetType() || !m_view || !m_view->isVisible())
        return false;
    const auto* mouseEvent = static_cast<QMouseEvent*>(event);
    if (mouseEvent->button() != Qt::LeftButton)
        return false;

    const QWidget& pressedWindow = *static_cast<QWidget*>(watched)->window();
    const QPoint position = mouseEvent->globalPosition().toPoint();
    const bool inside = isInside(m_view, pressedWindow, position)
                        || std::any_of(m_ignoredViews.cbegin(), m_ignoredViews.cend(),
                                       [&](const QPointer<QWidget>& ignored) {
                                           return isInside(ignored, pressedWindow, position);
                                       });
    if (!inside)
        m_view->hide();
    return false;
}

} // namespace orvel
