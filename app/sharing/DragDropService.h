#pragma once

#include "OrvelShared/foundation/logging/LogService.h"
#include "Platform/container/ServiceContainer.h"

#include <QList>
#include <QUrl>

namespace orvel {

// Takes in files dropped on the application (the tray icon takes no drops, so
// they are dropped on its popover): they are shared with the library through
// the exchange folder, as "orvel --share" does. Main thread.
class DragDropService {
public:
    virtual ~DragDropService() = default;

    // Only local files are taken.
    virtual void takeDroppedFiles(const QList<QUrl>& urls);

private:
    Injected<LogService> m_logService{QStringLiteral("logService")};
};

} // namespace orvel
