/*
 * Filters the application object's events and runs a stored function at the first quit event.
 */
#include "app/shell/FirstQuitRequest.h"

#include <QCoreApplication>
#include <QEvent>

#include <utility>

namespace orvel {

FirstQuitRequest::FirstQuitRequest(std::function<void()> reached, QObject* parent)
    : QObject(parent), m_reached(std::move(reached))
{
    QCoreApplication::instance()->installEventFilter(this);
}

bool FirstQuitRequest::eventFilter(QObject* watched, QEvent* event)
{
    // The function is emptied before it runs, so a repeated quit event finds nothing to call.
    if (event->type() == QEvent::Quit && watched == QCoreApplication::instance() && m_reached)
        std::exchange(m_reached, {})();
    return false;
}

} // namespace orvel
