#include "app/library/DragDropService.h"

#include "Platform/dispatch/MainQueue.h"

#include <QFileInfo>

namespace orvel {

DragDropService::DragDropService(Clock clock) : m_clock(std::move(clock)) {}

void DragDropService::takeDroppedFiles(const QList<QUrl>& urls, Completion completion)
{
    assertMainThread("DragDropService::takeDroppedFiles");
    if (!m_userStore->isLoggedIn()) {
        m_logService->debug(QStringLiteral("A drop is refused while nobody is signed in"));
        if (completion)
            completion(false);
        return;
    }
    m_queue.async([this, urls, completion = std::move(completion)] {
        bool imported = false;
        for (const QUrl& url : urls) {
            if (!url.isLocalFile() || !QFileInfo(url.toLocalFile()).isFile()) {
                m_logService->debug(QStringLiteral("The drop ends at %1: it is no file").arg(url.toDisplayString()));
                break;
            }
            imported = importDroppedFile(url) || imported;
        }
        if (completion)
            MainQueue::async([completion, imported] { completion(imported); });
    });
}

QString DragDropService::importedFileName(const QString& droppedName, const QDateTime& droppedAt)
{
    const QFileInfo dropped(droppedName);
    // The calendar year, so that names sort right around New Year.
    const QString name = dropped.completeBaseName() + droppedAt.toString(QStringLiteral(" yyyy-MM-dd 'at' HH.mm.ss"));
    return dropped.suffix().isEmpty() ? name : name + QLatin1Char('.') + dropped.suffix();
}

// The library's writer picks a free name when this one is taken and stamps
// the copy with the moment of arrival, so that it lists as the newest item.
bool DragDropService::importDroppedFile(const QUrl& fileURL)
{
    const QString fileName = importedFileName(QFileInfo(fileURL.toLocalFile()).fileName(), m_clock());
    const ScreenCaptureStoreService::FileResult copied = m_screenCaptureStore->copyIntoLibraryAs(fileURL, fileName);
    if (!copied) {
        m_logService->error(copied.error());
        return false;
    }
    const std::shared_ptr<ScreenCapture> capture = m_screenCaptureStore->screenCapture(copied.value());
    m_shareStatesService->setPreparingState(capture);
    // A drop of many files is told as many shared files are.
    m_shareService->shareAmongOthers(capture);
    return true;
}

} // namespace orvel
