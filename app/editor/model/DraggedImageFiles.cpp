/*
 * Keeps the files dragged out of the editors in one folder and clears it before a new one is
 * placed there. The removal at the program's start runs on a worker thread, so a mutex and a flag
 * shared by the whole program decide who may delete.
 */
#include "app/editor/model/DraggedImageFiles.h"

#include "OrvelShared/foundation/files/TempFilesService.h"
#include "Platform/core/PrivateFolder.h"

#include <QDir>
#include <QThreadPool>

#include <mutex>

namespace orvel {

namespace {

// The removal at the start runs beside the main thread's drags and editors.
std::mutex removalMutex;
// Guarded by removalMutex. It belongs to the program and not to an object, because each drag makes
// a DraggedImageFiles of its own.
bool earlierRunsFilesRemoved = false;

} // namespace

QString DraggedImageFiles::root() const
{
    return QDir(m_temporaryFiles.temporaryFolderURL().toLocalFile()).filePath(QStringLiteral("Dragged Images"));
}

std::optional<QUrl> DraggedImageFiles::newFile(const QString& fileName) const
{
    const std::lock_guard lock(removalMutex);
    // The removal takes the whole root folder, so it has to come before the new folder is made.
    // One lock covers both steps, which keeps the worker from deleting in between.
    removeAllLocked();
    const QString folder = QDir(root()).filePath(m_temporaryFiles.temporaryFileName());
    if (!PrivateFolder::make(folder))
        return std::nullopt;
    // Only the folder exists at this point; the caller writes the file.
    return QUrl::fromLocalFile(QDir(folder).filePath(fileName));
}

void DraggedImageFiles::removeAll() const
{
    const std::lock_guard lock(removalMutex);
    removeAllLocked();
}

void DraggedImageFiles::removeAllLocked() const
{
    QDir(root()).removeRecursively();
    // Tells a startup removal that is still waiting that its work is done.
    earlierRunsFilesRemoved = true;
}

void DraggedImageFiles::removeEarlierRunsFilesInBackground() const
{
    // The path is worked out here and captured by value, so the worker doesn't touch this object,
    // which may be gone by then.
    QThreadPool::globalInstance()->start([folder = root()] {
        const std::lock_guard lock(removalMutex);
        // Tested under the lock: if a drag got there first, the folder now holds this run's file
        // and must stay.
        if (!earlierRunsFilesRemoved)
            QDir(folder).removeRecursively();
        earlierRunsFilesRemoved = true;
    });
}

} // namespace orvel
