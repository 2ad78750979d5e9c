/*
 * Resolves the library folder from the stored choice, as a local file URL, falling back to the
 * inherited default when none is stored.
 */
#include "app/core/AppDirectoriesManager.h"

namespace orvel {

DirectoriesService::FolderResult AppDirectoriesManager::orvelUserFilesDirectory() const
{
    if (const std::optional<QString> chosen = m_settingsService->orvelUserFilesDirectory().get())
        return FolderResult::success(QUrl::fromLocalFile(*chosen));
    return orvelUserFilesDefaultDirectory();
}

} // namespace orvel
