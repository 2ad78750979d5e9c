/*
 * Narrows a drop to its local paths and hands them to the share intake in one call, logging a
 * failure when the outcome arrives.
 */
#include "app/sharing/DragDropService.h"

#include "OrvelShared/foundation/share/ShareIntake.h"

namespace orvel {

void DragDropService::takeDroppedFiles(const QList<QUrl>& urls)
{
    QStringList files;
    for (const QUrl& url : urls) {
        if (url.isLocalFile())
            files.append(url.toLocalFile());
    }
    // A drop of web links alone ends here.
    if (files.isEmpty())
        return;
    ShareIntake::share(files, [log = m_logService.get()](const ShareRequest::Outcome& outcome) {
        if (outcome.failure)
            log->error(ErrorValue(localizedDescription(*outcome.failure)), {}, true, false);
    });
}

} // namespace orvel
