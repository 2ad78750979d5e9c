/*
 * Most requests pass through record, which adds a line of text to one common list and, for some
 * kinds, the file to a list of its own. The common list therefore shows the order across kinds,
 * while the others are handier for checking one kind. One mutex guards all the lists, and the
 * getters return copies taken under it.
 */
#include "app/testing/RecordingShareService.h"

namespace orvel::testing {

void RecordingShareService::uploadScreenshot(const Screenshot& screenshot, const std::optional<QString>& fileName,
                                             const std::optional<NotificationType>& notification)
{
    record(QStringLiteral("uploadScreenshot"), screenshot.fileURL());
    // Locked only after record has returned, since it takes the same non-recursive mutex. Another
    // thread may thus see the request just before its upload.
    std::lock_guard lock(m_mutex);
    m_uploads.push_back({screenshot.fileURL(), fileName, notification});
}

void RecordingShareService::share(const std::shared_ptr<ScreenCapture>& screenCapture)
{
    // The capture is dereferenced unchecked here and in the other methods that take a pointer, so
    // it must not be null.
    record(QStringLiteral("share"), screenCapture->fileURL(), &m_shared);
}

void RecordingShareService::shareCopiedLink(const std::shared_ptr<ScreenCapture>& screenCapture, ShareState seenState)
{
    record(QStringLiteral("shareCopiedLink (%1)").arg(rawValue(seenState)), screenCapture->fileURL(), &m_shared);
}

void RecordingShareService::uploadScreencast(const Screencast& screencast)
{
    record(QStringLiteral("uploadScreencast"), screencast.fileURL());
}

void RecordingShareService::deleteCapture(const std::shared_ptr<ScreenCapture>& screenCapture)
{
    record(QStringLiteral("delete"), screenCapture->fileURL());
}

void RecordingShareService::cancelUpload(const QUrl& fileURL)
{
    record(QStringLiteral("cancelUpload"), fileURL, &m_cancelled);
}

void RecordingShareService::checkRemoteItem(const std::shared_ptr<ScreenCapture>& screenCapture)
{
    record(QStringLiteral("checkRemoteItem"), screenCapture->fileURL(), &m_checked);
}

void RecordingShareService::libraryDidRemoveFiles(const QList<QUrl>& fileURLs)
{
    std::lock_guard lock(m_mutex);
    // Goes to its own list only; these files do not appear among the requests.
    m_removed.append(fileURLs);
}

QStringList RecordingShareService::requests() const
{
    std::lock_guard lock(m_mutex);
    return m_requests;
}

std::vector<RecordingShareService::Upload> RecordingShareService::uploads() const
{
    std::lock_guard lock(m_mutex);
    return m_uploads;
}

QList<QUrl> RecordingShareService::shared() const
{
    std::lock_guard lock(m_mutex);
    return m_shared;
}

QList<QUrl> RecordingShareService::cancelled() const
{
    std::lock_guard lock(m_mutex);
    return m_cancelled;
}

QList<QUrl> RecordingShareService::checked() const
{
    std::lock_guard lock(m_mutex);
    return m_checked;
}

QList<QUrl> RecordingShareService::removed() const
{
    std::lock_guard lock(m_mutex);
    return m_removed;
}

void RecordingShareService::record(const QString& request, const QUrl& fileURL, QList<QUrl>* list)
{
    std::lock_guard lock(m_mutex);
    m_requests.append(request + QLatin1Char(' ') + fileURL.toLocalFile());
    if (list)
        list->append(fileURL);
}

} // namespace orvel::testing
