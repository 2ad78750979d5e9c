#pragma once

#include "app/sharing/ShareService.h"

#include <QList>
#include <QStringList>
#include <QUrl>

#include <mutex>
#include <optional>
#include <vector>

namespace orvel::testing {

// Records what it was asked to upload, share, cancel, check or delete, and
// the files the library reported gone, instead of reaching the cloud; calls
// come from any thread.
class RecordingShareService final : public ShareService {
public:
    struct Upload {
        QUrl fileURL;
        std::optional<QString> fileName;
        std::optional<NotificationType> notification;
    };

    void setShareStatesService(std::weak_ptr<ShareStatesService>) override {}
    void uploadScreenshot(const Screenshot& screenshot, const std::optional<QString>& fileName,
                          const std::optional<NotificationType>& notification) override;
    void share(const std::shared_ptr<ScreenCapture>& screenCapture) override;
    void shareCopiedLink(const std::shared_ptr<ScreenCapture>& screenCapture, ShareState seenState) override;
    void uploadScreencast(const Screencast& screencast) override;
    void deleteCapture(const std::shared_ptr<ScreenCapture>& screenCapture) override;
    void cancelUpload(const QUrl& fileURL) override;
    void checkRemoteItem(const std::shared_ptr<ScreenCapture>& screenCapture) override;
    void libraryDidRemoveFiles(const QList<QUrl>& fileURLs) override;

    // Every request as "share /path/file.png", "shareCopiedLink (unknown)
    // /path/file.png" (with the state the caller saw) and the like, in order.
    QStringList requests() const;
    // The screenshots given to upload, in order.
    std::vector<Upload> uploads() const;
    // The files of the captures given to share, announced or with their
    // links copied by the caller, in order.
    QList<QUrl> shared() const;
    QList<QUrl> cancelled() const;
    // The files of the captures whose cloud copy was to be checked, in order.
    QList<QUrl> checked() const;
    // The files the library reported gone, in order.
    QList<QUrl> removed() const;

private:
    void record(const QString& request, const QUrl& fileURL, QList<QUrl>* list = nullptr);

    mutable std::mutex m_mutex;
    QStringList m_requests;
    std::vector<Upload> m_uploads;
    QList<QUrl> m_shared;
    QList<QUrl> m_cancelled;
    QList<QUrl> m_checked;
    QList<QUrl> m_removed;
};

} // namespace orvel::testing
