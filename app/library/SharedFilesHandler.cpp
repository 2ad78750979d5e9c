#include "app/library/SharedFilesHandler.h"

#include "OrvelShared/foundation/files/OwnFolder.h"
#include "Platform/dispatch/MainQueue.h"

#include <QFile>

namespace orvel {

SharedFilesHandler::~SharedFilesHandler()
{
    // No report may reach the queue once it is being drained.
    m_directoryWatcher.reset();
    m_ending = true;
}

void SharedFilesHandler::importPendingFiles()
{
    m_queue.async([this] { importFiles(); });
}

void SharedFilesHandler::importFiles()
{
    const QList<QUrl> files = m_fileStorageService->sharedStorageFilesURLs();
    for (const QUrl& file : files) {
        if (m_ending)
            return;
        if (m_screenCapturesManager.handleSharedFile(file))
            QFile::remove(file.toLocalFile());
    }
}

void SharedFilesHandler::startWatching()
{
    assertMainThread("SharedFilesHandler::startWatching");
    const std::optional<QUrl> folder = m_fileStorageService->sharedStorageLibrary();
    if (!folder)
        return;
    m_directoryWatcher.reset();
    // Inside the internal folder, and as private: the first start may make
    // both. A link in its place is left alone (the start's intake of
    // left-overs says so): what it leads to is no inbox of Orvel's.
    if (const Result<OwnFolder, QString> inbox = OwnFolder::make(folder->toLocalFile()); !inbox)
        return;
    auto watcher = std::make_unique<DirectoryWatcher>(
        *folder,
        [this](const DirectoryWatcher::ChangeSet& changes) {
            // The intake's own deletions come as removals only.
            if (!changes.added.isEmpty())
                importPendingFiles();
        },
        [this, alive = std::weak_ptr<const bool>(m_alive)] {
            importPendingFiles();
            // Whatever stands at the folder's path now is watched in its stead.
            MainQueue::async([this, alive] {
                if (alive.lock() && m_directoryWatcher && m_directoryWatcher->folderWentAway())
                    startWatching();
            });
        });
    if (watcher->start())
        m_directoryWatcher = std::move(watcher);
    // Listed only once the folder is there: on a first start, a listing on
    // the queue beside the making could find it missing, a failure in the log.
    importPendingFiles();
}

} // namespace orvel
