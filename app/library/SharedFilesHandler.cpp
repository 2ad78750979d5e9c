#include "app/library/SharedFilesHandler.h"

namespace orvel {

void SharedFilesHandler::importPendingFiles()
{
    m_logService->debug(QStringLiteral("The capture library is not available yet: shared files stay in the exchange folder"));
}

void SharedFilesHandler::startWatching()
{
    m_logService->debug(QStringLiteral("The capture library is not available yet: the exchange folder is not watched"));
}

} // namespace orvel
