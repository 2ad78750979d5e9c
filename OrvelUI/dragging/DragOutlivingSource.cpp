#include "OrvelUI/dragging/DragOutlivingSource.h"

#include <QCoreApplication>
#include <QDrag>
#include <QPointer>

namespace orvel {

Qt::DropAction execDragOutlivingSource(QDrag* drag, Qt::DropActions supportedActions, Qt::DropAction defaultAction)
{
    // The source may go in the drag's own event loop, and the drag with it.
    const QPointer<QDrag> running = drag;
    const Qt::DropAction action = drag->exec(supportedActions, defaultAction);
    if (running)
        running->setParent(QCoreApplication::instance());
    return action;
}

} // namespace orvel
