/*
 * Makes Qt's shared session bus connection early, for later sessionBus() calls to reuse.
 */
#include "app/shell/SessionBusAhead.h"

#include <QDBusConnection>
#include <QThreadPool>

namespace orvel {

void connectSessionBusAhead()
{
    QThreadPool::globalInstance()->start([] { QDBusConnection::sessionBus(); });
}

} // namespace orvel
