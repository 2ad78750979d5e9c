#pragma once

#include "app/core/AppScreenCaptureHelperService.h"
#include "app/core/analytics/AnalyticsService.h"
#include "app/core/system/AlertsPresenterService.h"
#include "app/core/system/UserNotificationsService.h"
#include "app/sharing/MainQueueBatch.h"
#include "app/sharing/PasteboardHelperService.h"
#include "app/sharing/ProgressDisplay.h"
#include "app/sharing/RemoteNamesMemo.h"
#include "app/sharing/ShareService.h"
#include "app/sharing/UploadProgress.h"

#include "OrvelShared/cloud/DeleteTask.h"
#include "OrvelShared/cloud/HTTPRequester.h"
#include "OrvelShared/cloud/ShareResourceType.h"
#include "OrvelShared/cloud/ShareURLHelperService.h"
#include "OrvelShared/cloud/UploadQueue.h"
#include "OrvelShared/cloud/UploadTask.h"
#include "OrvelShared/foundation/account/UserAccountStoreService.h"
#include "OrvelShared/foundation/captures/ScreenCaptureHelper.h"
#include "OrvelShared/foundation/files/LocalFilesService.h"
#include "OrvelShared/foundation/logging/LogService.h"
#include "Platform/container/ServiceContainer.h"

#include <QDate>
#include <QHash>
#include <QImage>
#include <QSet>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>

namespace orvel {

// Uploads captures on its own upload queue. Files are read for their links
// off the main thread; the link goes to the clipboard before the file is
// sent; the share states follow each task, the
// status item shows the running uploads' combined percentage, and a failure
// is reported to the user once. The tasks are heard on their own threads;
// only the clipboard, the notifications, the alerts, the end states and the
// status item go to the main thread, together in as few turns as can be. A recording goes up with its preview picture
// and its viewer page, whose link is the one shared. Callers decide whether
// a capture is uploaded and set it preparing first.
class ShareManager final : public ShareService,
                           public UploadTaskDelegate,
                           public DeleteTaskDelegate,
                           public std::enable_shared_from_this<ShareManager> {
public:
    void setShareStatesService(std::weak_ptr<ShareStatesService> shareStates) override;
    // The file name stays the file's own: the cloud names uploads by content.
    void uploadScreenshot(const Screenshot& screenshot, const std::optional<QString>& fileName,
                          const std::optional<NotificationType>& notification) override;
    void share(const std::shared_ptr<ScreenCapture>& screenCapture) override;
    void shareAmongOthers(const std::shared_ptr<ScreenCapture>& screenCapture) override;
    void shareCopiedLink(const std::shared_ptr<ScreenCapture>& screenCapture, ShareState seenState) override;
    void uploadScreencast(const Screencast& screencast) override;
    void deleteCapture(const std::shared_ptr<ScreenCapture>& screenCapture) override;
    void cancelUpload(const QUrl& fileURL) override;
    // Only for someone signed in, and once per capture in a run: each check
    // reads the whole file and tells the server its hash.
    void checkRemoteItem(const std::shared_ptr<ScreenCapture>& screenCapture) override;
    void libraryDidRemoveFiles(const QList<QUrl>& fileURLs) override;
    void endUploadsBeforeQuit() override;
    void endUploadsBeforeSignOut(std::function<void()> signOut) override;
    void withdrawLeftUploads() override;

    void uploadTaskDidStart(UploadTask& task) override;
    void uploadTaskDidUpdateProgress(UploadTask& task, double progress) override;
    void uploadTaskDidFinish(UploadTask& task, qint64 fileSize, qint64 durationMilliseconds) override;
    void uploadTaskDidFail(UploadTask& task, qint64 fileSize, const CloudError& error, qint64 durationMilliseconds) override;
    void uploadTaskDidCancel(UploadTask& task) override;
    void uploadTaskDidNotWithdraw(UploadTask& task, const QString& remoteName, const CloudError& error) override;
    void uploadTaskWaitsForDelete(UploadTask& task) override;

    void deleteTaskDidStart(DeleteTask& task) override;
    void deleteTaskDidFinish(DeleteTask& task) override;
    void deleteTaskDidFail(DeleteTask& task, const CloudError& error) override;

    // "Screencast - 2024-03-01 - 2:05": minutes without leading zeros.
    static QString screencastTitle(const QDate& date, int durationSeconds);

private:
    // A task on the queue with the capture it uploads; started once it
    // reported its start.
    struct QueuedTask {
        std::shared_ptr<UploadTask> task;
        std::shared_ptr<ScreenCapture> screenCapture;
        // The link put on the clipboard for it.
        QUrl link;
        bool started = false;
        // One of many handed over together (shared files), not one the user
        // picked: its failure is told with the others' (see failAmongOthers).
        bool amongOthers = false;
        // Started among many others: its notifications are left out, and
        // its completion is told with the others' once all uploads ended.
        bool amongMany = false;
    };

    // How the user hears of an upload as it starts: its link goes to the
    // clipboard, unless the caller put it there; the notification, if any,
    // tells that it is ready to paste.
    struct Announcement {
        bool copiesLink = true;
        std::optional<NotificationType> notification;
        // One of many handed over together.
        bool amongOthers = false;
    };

    // Announced or not, by the capture's kind.
    void share(const std::shared_ptr<ScreenCapture>& screenCapture, bool announced, bool amongOthers = false);
    void uploadSingleCapture(const std::shared_ptr<ScreenCapture>& screenCapture, const ShareResourceType& resourceType,
                             const Announcement& announcement);
    void uploadScreencast(const Screencast& screencast, const Announcement& announcement);
    // Off the main thread, once the preview exists: reads the movie for its
    // links and writes the viewer page.
    void uploadScreencast(const std::shared_ptr<Screencast>& screencast, const std::optional<QImage>& preview,
                          const Announcement& announcement);
    // Off the main thread: the link to the clipboard and the notification on
    // the main thread, the task to the queue from here; the file's bytes wait
    // for the copy.
    void start(const std::shared_ptr<UploadTask>& task, const std::shared_ptr<ScreenCapture>& screenCapture,
               const QUrl& link, const Announcement& announcement);
    // A preparation or an upload failed: state error and one report, on the
    // main thread. The link of an upload that had begun, announced as ready,
    // leaves the clipboard if nothing replaced it, and the report says it
    // will not work.
    void fail(const std::shared_ptr<ScreenCapture>& screenCapture, const CloudError& error,
              const std::optional<QUrl>& announcedLink = std::nullopt, bool amongOthers = false);
    // The failure of one of many handed over together: the failures that
    // come while others of them are on their way, or within a moment of
    // one another, are told together once none is left, in one notification,
    // a lone one as any failure is.
    void failAmongOthers(const std::shared_ptr<ScreenCapture>& screenCapture, const CloudError& error,
                         const std::optional<QUrl>& announcedLink);
    // One of many handed over together ended, or could not begin.
    void endAmongOthers();
    // On the main thread, once a moment passed since the last failure among
    // others: tells them unless more of them are on their way.
    void tellFailedAmongOthers();
    // Tells the user once when the list of uploads to take back cannot be written.
    void hearListNotKept();
    // The capture's upload waits for an earlier delete of its name: told once.
    void tellWaitingForDelete(const std::shared_ptr<ScreenCapture>& screenCapture);
    // The user's Delete Upload did not take the file back.
    void tellNotDeleted(const std::shared_ptr<ScreenCapture>& screenCapture, const CloudError& error);
    void report(const CloudError& error, const std::shared_ptr<ScreenCapture>& screenCapture, bool linkAnnounced) const;
    // On the main thread: the link leads nowhere now.
    void takeBackLink(const QUrl& link);
    void trackUpload(const ScreenCapture& screenCapture, qint64 fileSize, qint64 durationMilliseconds,
                     const std::optional<CloudError>& error) const;
    void setState(ShareState state, const std::shared_ptr<ScreenCapture>& screenCapture) const;
    // The names on the service of the other captures whose links lead to
    // their uploads and whose content may be this capture's: the service
    // keeps one file per content, so those files are theirs as well. Reads
    // the files of the same size: off the main thread.
    QSet<QString> namesLinkedElsewhere(const ScreenCapture& screenCapture) const;
    // The same, for each of those captures' files.
    QHash<QUrl, QSet<QString>> linkedElsewhere(const ScreenCapture& screenCapture) const;
    // Every name on the service of the capture's upload.
    QSet<QString> remoteNames(const std::shared_ptr<ScreenCapture>& screenCapture) const;
    // Of the names given, those a capture's live link leads to. Reads the
    // files whose kind can give such a name: off the main thread.
    QSet<QString> namesLinkedAmong(const QStringList& names) const;

    // The task leaves the queue and the progress (finished, or dropped);
    // what was kept for it, with no capture when it was not there.
    QueuedTask removeTask(UploadTask& task, bool finished);
    // Once the last upload ended, on the main thread: one notification for
    // the uploads among many that completed, if any did.
    void tellCompletedAmongMany(const QueuedTask& removed, bool completed);
    // Shows the progress of the tasks now running, or clears it when none
    // runs, on a later turn of the main queue; changes that come while one
    // showing waits are in it. While several run, it shows at most once a
    // frame; the percentage's coming and going shows at once.
    void refreshProgress();
    // A look at the service before a copied link's upload. It stands for
    // that upload, which may wait for a delete of its name: the capture shows
    // as preparing, and the look is cancelled as the upload would be, by its
    // button, a sign-out or the end. Any thread.
    class PendingLook final : public CancellableRequest {
    public:
        void cancel() override;
        bool isCancelled() const;
        // Keeps the look's hold on its name for a cancel; false, and kept
        // not, once cancelled.
        bool hold(const std::shared_ptr<RemoteNameTraffic::Use>& use, const QUrl& link);
        // The link the look is about, once known.
        std::optional<QUrl> link() const;

    private:
        mutable std::mutex m_mutex;
        bool m_cancelled = false;
        std::shared_ptr<RemoteNameTraffic::Use> m_use;
        std::optional<QUrl> m_link;
    };

    // Whether the service holds the capture's file: uploaded, notUploaded
    // when it refuses (403), none when it cannot tell or the capture has no
    // link, cancelled when the pending look given was. The answer comes on
    // the main thread.
    void askService(const std::shared_ptr<ScreenCapture>& screenCapture,
                    std::function<void(std::optional<ShareState> found)> answered,
                    std::shared_ptr<PendingLook> pending = {});
    // Cancels the looks that stand for uploads.
    void cancelPendingLooks();
    HTTPRequester& remoteCheckRequester();

    LazyInjected<AppScreenCaptureHelperService> m_screenCaptureHelper{QStringLiteral("screenCaptureHelperService")};
    LazyInjected<ProgressDisplay> m_progressDisplay{QStringLiteral("progressDisplay")};
    LazyInjected<ShareURLHelperService> m_shareURLHelper{QStringLiteral("shareURLHelperService")};
    LazyInjected<UserNotificationsService> m_userNotifications{QStringLiteral("userNotificationsService")};
    LazyInjected<PasteboardHelperService> m_pasteboardHelper{QStringLiteral("pasteboardHelperService")};
    LazyInjected<AnalyticsService> m_analytics{QStringLiteral("analyticsService")};
    LazyInjected<AlertsPresenterService> m_alertsPresenter{QStringLiteral("alertsPresenterService")};
    LazyInjected<LocalFilesService> m_fileService{QStringLiteral("localFilesService")};
    LazyInjected<UserAccountStoreService> m_userAccount{QStringLiteral("userAccountStoreService")};
    LazyInjected<LogService> m_logService{QStringLiteral("logService")};
    // The recording's preview and page files in the internal folder.
    ScreenCaptureHelper m_captureFiles;
    UploadQueue m_uploadQueue{&UnwithdrawnUploads::internalFilePath};
    // The names of the files with live links, for the checks of a retry's deletes.
    mutable RemoteNamesMemo m_linkedNames;
    MainQueueBatch m_mainBatch;

    mutable std::mutex m_mutex;
    std::weak_ptr<ShareStatesService> m_shareStates;
    QHash<const UploadTask*, QueuedTask> m_tasks;
    // The uploads among many that completed since no upload ran.
    int m_completedAmongMany = 0;
    std::shared_ptr<ScreenCapture> m_lastCompletedAmongMany;
    // The uploads among others on their way, from the hand-over to their
    // end; those that failed and are not told yet, with the last of them.
    int m_amongOthersUnderWay = 0;
    struct UntoldFailure {
        std::shared_ptr<ScreenCapture> screenCapture;
        CloudError error;
        std::optional<QUrl> announcedLink;
    };
    QList<UntoldFailure> m_failedAmongOthers;
    // The captures whose wait for a delete was told, by file path.
    QSet<QString> m_toldWaiting;
    QHash<const DeleteTask*, std::shared_ptr<ScreenCapture>> m_deletes;
    // The looks that stand for uploads, by file path.
    QHash<QString, std::shared_ptr<PendingLook>> m_pendingLooks;
    UploadProgress m_progress;
    bool m_progressShowingWaits = false;
    std::chrono::steady_clock::time_point m_progressShowingAskedAt;
    QSet<QString> m_checkedPaths;
    std::unique_ptr<HTTPRequester> m_remoteCheckRequester;
    // The program ends: no upload starts any more.
    bool m_ending = false;
    // The list of uploads to take back could not be written, and the user heard so.
    std::once_flag m_listNotKeptAsked;
};

} // namespace orvel
