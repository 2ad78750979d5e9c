#include "app/sharing/ShareManager.h"

#include "OrvelShared/cloud/ScreencastHTMLHelper.h"
#include "OrvelShared/cloud/UploadScreencastTask.h"
#include "OrvelShared/cloud/UploadSingleFileTask.h"
#include "OrvelShared/cloud/UploadTaskComponents.h"
#include "OrvelShared/foundation/captures/GIF.h"
#include "OrvelShared/foundation/captures/OtherItem.h"
#include "OrvelShared/foundation/extensions/UrlExtensions.h"
#include "OrvelShared/foundation/strings/Strings.h"
#include "Platform/dispatch/MainQueue.h"

#include <QSaveFile>
#include <QThreadPool>

#include <algorithm>
#include <future>
#include <utility>

namespace orvel {

namespace {

constexpr int forbidden = 403;
// Parallel uploads report far more often than a status item can be read.
constexpr std::chrono::milliseconds progressFrame{16};
// An upload that starts while this many run is one among many: a start
// that takes in thousands of shared files posts a few notifications, not
// two for each file, while a handful of uploads the user began together
// are each told as a single one is.
constexpr qsizetype manyUploads = 10;
// Failures of files shared together that come within this of one another
// are told together.
constexpr std::chrono::milliseconds failuresFoldedWithin{1500};

QString describe(const UploadTask& task)
{
    return QStringLiteral("0x%1").arg(quintptr(&task), 0, 16);
}

} // namespace

void ShareManager::setShareStatesService(std::weak_ptr<ShareStatesService> shareStates)
{
    std::lock_guard lock(m_mutex);
    m_shareStates = std::move(shareStates);
}

// MARK: - Uploads

void ShareManager::share(const std::shared_ptr<ScreenCapture>& screenCapture)
{
    share(screenCapture, true);
}

void ShareManager::shareAmongOthers(const std::shared_ptr<ScreenCapture>& screenCapture)
{
    {
        std::lock_guard lock(m_mutex);
        ++m_amongOthersUnderWay;
    }
    share(screenCapture, true, true);
}

void ShareManager::shareCopiedLink(const std::shared_ptr<ScreenCapture>& screenCapture, ShareState seenState)
{
    if (seenState != ShareState::unknown)
        return share(screenCapture, false);
    // Never checked: uploaded in an earlier run, or as another capture of the
    // same content, it would only be sent again. The answer counts as the
    // list's check as well. Until it comes the capture is on its way up: a
    // second click only copies the link, and its button cancels.
    const QString path = screenCapture->fileURL().toLocalFile();
    const auto look = std::make_shared<PendingLook>();
    {
        std::lock_guard lock(m_mutex);
        m_checkedPaths.insert(path);
        if (m_pendingLooks.contains(path))
            return;
        m_pendingLooks.insert(path, look);
    }
    setState(ShareState::preparingForUploading, screenCapture);
    askService(
        screenCapture,
        [weakSelf = weak_from_this(), screenCapture, path, look](std::optional<ShareState> found) {
            const std::shared_ptr<ShareManager> self = weakSelf.lock();
            if (!self)
                return;
            {
                std::lock_guard lock(self->m_mutex);
                if (self->m_pendingLooks.value(path) == look)
                    self->m_pendingLooks.remove(path);
                self->m_toldWaiting.remove(path);
            }
            if (look->isCancelled()) {
                self->setState(ShareState::cancelled, screenCapture);
                if (const std::optional<QUrl> link = look->link())
                    self->takeBackLink(*link);
                return;
            }
            if (found != ShareState::uploaded)
                return self->share(screenCapture, false);
            self->m_logService->debug(
                QStringLiteral("%1 is on the service already: not uploaded again").arg(screenCapture->fileURL().toString()), true);
            self->setState(ShareState::uploaded, screenCapture);
        },
        look);
}

void ShareManager::PendingLook::cancel()
{
    std::shared_ptr<RemoteNameTraffic::Use> use;
    {
        std::lock_guard lock(m_mutex);
        m_cancelled = true;
        use = m_use;
    }
    if (use)
        use->cancel();
}

bool ShareManager::PendingLook::isCancelled() const
{
    std::lock_guard lock(m_mutex);
    return m_cancelled;
}

bool ShareManager::PendingLook::hold(const std::shared_ptr<RemoteNameTraffic::Use>& use, const QUrl& link)
{
    std::lock_guard lock(m_mutex);
    m_link = link;
    if (m_cancelled)
        return false;
    m_use = use;
    return true;
}

std::optional<QUrl> ShareManager::PendingLook::link() const
{
    std::lock_guard lock(m_mutex);
    return m_link;
}

void ShareManager::cancelPendingLooks()
{
    QList<std::shared_ptr<PendingLook>> looks;
    {
        std::lock_guard lock(m_mutex);
        looks = m_pendingLooks.values();
    }
    for (const std::shared_ptr<PendingLook>& look : std::as_const(looks))
        look->cancel();
}

void ShareManager::share(const std::shared_ptr<ScreenCapture>& screenCapture, bool announced, bool amongOthers)
{
    const auto announcement = [announced, amongOthers](NotificationType::Kind kind) {
        return announced ? Announcement{true, NotificationType(kind), amongOthers} : Announcement{false, std::nullopt, amongOthers};
    };
    if (std::dynamic_pointer_cast<Screenshot>(screenCapture))
        uploadSingleCapture(screenCapture, ShareResourceType::screenshot(), announcement(NotificationType::Kind::uploadingScreenshot));
    else if (const auto screencast = std::dynamic_pointer_cast<Screencast>(screenCapture))
        uploadScreencast(*screencast, announcement(NotificationType::Kind::uploadingScreencast));
    else if (std::dynamic_pointer_cast<GIF>(screenCapture))
        uploadSingleCapture(screenCapture, ShareResourceType::gif(), announcement(NotificationType::Kind::uploadingGIF));
    else if (std::dynamic_pointer_cast<OtherItem>(screenCapture))
        uploadSingleCapture(screenCapture, ShareResourceType::other(pathExtension(screenCapture->fileURL())),
                            announcement(NotificationType::Kind::uploadingOther));
    else {
        m_logService->debug(QStringLiteral("Can't share %1. Unknown item").arg(screenCapture->fileURL().toString()), true);
        if (amongOthers)
            endAmongOthers();
    }
}

void ShareManager::uploadScreenshot(const Screenshot& screenshot, const std::optional<QString>&,
                                    const std::optional<NotificationType>& notification)
{
    uploadSingleCapture(std::make_shared<Screenshot>(screenshot), ShareResourceType::screenshot(), Announcement{true, notification});
}

void ShareManager::uploadSingleCapture(const std::shared_ptr<ScreenCapture>& screenCapture,
                                       const ShareResourceType& resourceType, const Announcement& announcement)
{
    // The link is the MD5 of the whole file: read off the main thread.
    QThreadPool::globalInstance()->start([weakSelf = weak_from_this(), screenCapture, resourceType, announcement] {
        const std::shared_ptr<ShareManager> self = weakSelf.lock();
        if (!self)
            return;
        const Result<UploadTaskComponents, ShareServiceError> components =
            UploadTaskComponents::components(*screenCapture, resourceType, *self->m_shareURLHelper, *self->m_fileService);
        if (!components)
            return self->fail(screenCapture, components.error(), std::nullopt, announcement.amongOthers);
        self->m_logService->debug(QStringLiteral("File size: %1").arg(components.value().fileSize), true);
        self->start(std::make_shared<UploadSingleCaptureTask>(screenCapture, components.value()), screenCapture,
                    components.value().uploadURL, announcement);
    });
}

void ShareManager::uploadScreencast(const Screencast& screencast)
{
    uploadScreencast(screencast, Announcement{true, NotificationType::Kind::uploadingScreencast});
}

void ShareManager::uploadScreencast(const Screencast& screencast, const Announcement& announcement)
{
    auto movie = std::make_shared<Screencast>(screencast);
    const QUrl previewURL = m_captureFiles.screencastThumbnailURL(movie->fileURL());
    if (previewURL.isEmpty())
        return fail(movie, ShareServiceError::screencastThumbnailError, std::nullopt, announcement.amongOthers);
    movie->setThumbnailFileURL(previewURL);
    // The completion runs on a background thread, where the files are read and written.
    m_screenCaptureHelper->previewImage(movie->fileURL(), previewURL,
                                        [weakSelf = weak_from_this(), movie, announcement](std::optional<QImage> preview) {
                                            if (const std::shared_ptr<ShareManager> self = weakSelf.lock())
                                                self->uploadScreencast(movie, preview, announcement);
                                        });
}

void ShareManager::uploadScreencast(const std::shared_ptr<Screencast>& screencast, const std::optional<QImage>& preview,
                                    const Announcement& announcement)
{
    if (!preview) {
        m_logService->error(ErrorValue(localizedDescription(ShareServiceError::screencastThumbnailError)), {}, true, false);
        return fail(screencast, ShareServiceError::screencastThumbnailError, std::nullopt, announcement.amongOthers);
    }
    const std::optional<QUrl> movieLink = m_shareURLHelper->generateShareURL(*screencast);
    const std::optional<QUrl> pageLink = m_shareURLHelper->generateHTMLShareURL(*screencast);
    const std::optional<QUrl> previewLink = m_shareURLHelper->generateThumbnailShareURL(*screencast);
    const std::optional<QDateTime> date = screencast->date();
    const QUrl pageURL = m_captureFiles.screencastHTMLURL(screencast->fileURL());
    if (!movieLink || !pageLink || !previewLink || !date || pageURL.isEmpty())
        return fail(screencast, ShareServiceError::shareURLisAbsent, std::nullopt, announcement.amongOthers);

    const QString page = ScreencastHTMLHelper::createHTML(screencastTitle(date->date(), screencast->durationSeconds()),
                                                          *movieLink, *previewLink, *pageLink,
                                                          preview->deviceIndependentSize());
    QSaveFile pageFile(pageURL.toLocalFile());
    if (!pageFile.open(QIODevice::WriteOnly) || pageFile.write(page.toUtf8()) < 0 || !pageFile.commit())
        return fail(screencast, ShareServiceError::screencastHTMLDataError, std::nullopt, announcement.amongOthers);

    auto task = UploadScreencastTask::make(*screencast, *movieLink, pageURL, *pageLink, *m_fileService);
    if (!task)
        return fail(screencast, ShareServiceError::cantGetUploadFileSize, std::nullopt, announcement.amongOthers);
    // A recording is shared as its viewer page.
    start(task.value(), screencast, *pageLink, announcement);
}

void ShareManager::start(const std::shared_ptr<UploadTask>& task, const std::shared_ptr<ScreenCapture>& screenCapture,
                         const QUrl& link, const Announcement& announcement)
{
    // The main thread only copies and tells. The file's bytes wait for the
    // copy, so the link is on the clipboard before anyone can open it, while
    // the request that starts the upload goes at once.
    auto copied = std::make_shared<std::promise<void>>();
    task->sendFilesAfter(copied->get_future().share());
    // What the user picked is told on its own, however many run beside it.
    bool amongMany = false;
    if (announcement.amongOthers) {
        std::lock_guard lock(m_mutex);
        amongMany = std::count_if(m_tasks.cbegin(), m_tasks.cend(), [](const QueuedTask& queued) { return queued.amongOthers; }) >= manyUploads;
    }
    m_mainBatch.add([weakSelf = weak_from_this(), screenCapture, link, announcement, copied, amongMany] {
        if (const std::shared_ptr<ShareManager> self = weakSelf.lock()) {
            if (announcement.copiesLink)
                self->m_pasteboardHelper->copy(QList<QUrl>{link});
            if (announcement.notification && !amongMany)
                self->m_userNotifications->showNotification(*announcement.notification, screenCapture);
        }
        copied->set_value();
    });
    // A cancel or a failure takes back what the service got, but never the
    // file another capture's link already leads to.
    task->setSharedUploadCheck([weakSelf = weak_from_this(), screenCapture](const QString& remoteName) {
        const std::shared_ptr<ShareManager> self = weakSelf.lock();
        return self && self->namesLinkedElsewhere(*screenCapture).contains(remoteName);
    });
    // The queue starts the task's thread here, off the main thread.
    task->setDelegate(weak_from_this());
    bool ending;
    {
        std::lock_guard lock(m_mutex);
        ending = m_ending;
        if (!ending)
            m_tasks.insert(task.get(), QueuedTask{task, screenCapture, link, false, announcement.amongOthers, amongMany});
    }
    if (ending) {
        // Ended as a running upload is: a later start finds it cancelled, not failed.
        m_logService->debug(QStringLiteral("An upload was not started: the program ends"), true);
        setState(ShareState::cancelled, screenCapture);
        return;
    }
    hearListNotKept();
    m_uploadQueue.addUploadTask(task);
}

void ShareManager::hearListNotKept()
{
    // The list is written first as an upload's withdrawal or a start's retry goes.
    std::call_once(m_listNotKeptAsked, [this] {
        m_uploadQueue.setListNotKept([weakSelf = weak_from_this()](const QString& failure) {
            const std::shared_ptr<ShareManager> self = weakSelf.lock();
            if (!self)
                return;
            self->m_mainBatch.add([weakSelf, failure] {
                if (const std::shared_ptr<ShareManager> manager = weakSelf.lock())
                    manager->m_userNotifications->showNotification(NotificationType::withdrawalsNotKept(failure));
            });
        });
    });
}

QString ShareManager::screencastTitle(const QDate& date, int durationSeconds)
{
    return QStringLiteral("Screencast - %1 - %2:%3")
        .arg(date.toString(QStringLiteral("yyyy-MM-dd")))
        .arg(durationSeconds / 60)
        .arg(durationSeconds % 60, 2, 10, QLatin1Char('0'));
}

QSet<QString> ShareManager::namesLinkedElsewhere(const ScreenCapture& screenCapture) const
{
    QSet<QString> names;
    for (const QSet<QString>& theirs : linkedElsewhere(screenCapture))
        names.unite(theirs);
    return names;
}

QHash<QUrl, QSet<QString>> ShareManager::linkedElsewhere(const ScreenCapture& screenCapture) const
{
    std::shared_ptr<ShareStatesService> shareStates;
    {
        std::lock_guard lock(m_mutex);
        shareStates = m_shareStates.lock();
    }
    if (!shareStates)
        return {};
    // The same content has the same size: only those files are read.
    const std::optional<qint64> size = screenCapture.fileSize();
    QHash<QUrl, QSet<QString>> names;
    for (const QUrl& file : shareStates->filesWithLiveLinks()) {
        if (file == screenCapture.fileURL() || (size && fileSizeAt(file) != size))
            continue;
        if (m_screenCaptureHelper->captureType(file) == CaptureModeType::screencast)
            names.insert(file, remoteNames(std::make_shared<Screencast>(file)));
        else
            names.insert(file, remoteNames(std::make_shared<OtherItem>(file)));
    }
    return names;
}

QSet<QString> ShareManager::namesLinkedAmong(const QStringList& names) const
{
    std::shared_ptr<ShareStatesService> shareStates;
    {
        std::lock_guard lock(m_mutex);
        shareStates = m_shareStates.lock();
    }
    if (!shareStates || names.isEmpty())
        return {};
    // A name ends in its file's extension, save a recording's preview, a
    // PNG named after the movie: only files that can give one are read.
    QSet<QString> extensions;
    for (const QString& name : names)
        extensions.insert(name.mid(name.lastIndexOf(QLatin1Char('.')) + 1));
    const QSet<QString> wanted(names.begin(), names.end());
    QSet<QString> linked;
    for (const QUrl& file : shareStates->filesWithLiveLinks()) {
        const bool recording = m_screenCaptureHelper->captureType(file) == CaptureModeType::screencast;
        if (!extensions.contains(pathExtension(file)) && !(recording && extensions.contains(QStringLiteral("png"))))
            continue;
        // Asked as each of a retry's deletes goes: a file is read once while it stays as it is.
        QSet<QString> theirs = m_linkedNames.names(file, [&](const QUrl& read) {
            return recording ? remoteNames(std::make_shared<Screencast>(read)) : remoteNames(std::make_shared<OtherItem>(read));
        });
        linked.unite(theirs.intersect(wanted));
    }
    return linked;
}

QSet<QString> ShareManager::remoteNames(const std::shared_ptr<ScreenCapture>& screenCapture) const
{
    QList<std::optional<QUrl>> links{m_shareURLHelper->generateShareURL(*screenCapture)};
    if (std::dynamic_pointer_cast<Screencast>(screenCapture))
        links << m_shareURLHelper->generateThumbnailShareURL(*screenCapture) << m_shareURLHelper->generateHTMLShareURL(*screenCapture);
    QSet<QString> names;
    for (const std::optional<QUrl>& link : std::as_const(links)) {
        if (link)
            names.insert(link->fileName());
    }
    return names;
}

// MARK: - Outcomes

void ShareManager::setState(ShareState state, const std::shared_ptr<ScreenCapture>& screenCapture) const
{
    std::shared_ptr<ShareStatesService> shareStates;
    {
        std::lock_guard lock(m_mutex);
        shareStates = m_shareStates.lock();
    }
    if (shareStates && screenCapture)
        shareStates->setState(state, screenCapture);
}

void ShareManager::fail(const std::shared_ptr<ScreenCapture>& screenCapture, const CloudError& error,
                        const std::optional<QUrl>& announcedLink, bool amongOthers)
{
    // Recorded at once, as an upload's end is: see uploadTaskDidFinish.
    setState(ShareState::error, screenCapture);
    if (amongOthers)
        return failAmongOthers(screenCapture, error, announcedLink);
    m_mainBatch.add([weakSelf = weak_from_this(), screenCapture, error, announcedLink] {
        if (const std::shared_ptr<ShareManager> self = weakSelf.lock()) {
            if (announcedLink)
                self->takeBackLink(*announcedLink);
            self->report(error, screenCapture, announcedLink.has_value());
        }
    });
}

void ShareManager::failAmongOthers(const std::shared_ptr<ScreenCapture>& screenCapture, const CloudError& error,
                                   const std::optional<QUrl>& announcedLink)
{
    {
        std::lock_guard lock(m_mutex);
        m_failedAmongOthers.append(UntoldFailure{screenCapture, error, announcedLink});
    }
    // Its link leads nowhere: it leaves the clipboard now, whatever is told later.
    if (announcedLink) {
        m_mainBatch.add([weakSelf = weak_from_this(), link = *announcedLink] {
            if (const std::shared_ptr<ShareManager> self = weakSelf.lock())
                self->takeBackLink(link);
        });
    }
    endAmongOthers();
}

void ShareManager::endAmongOthers()
{
    bool untold;
    {
        std::lock_guard lock(m_mutex);
        --m_amongOthersUnderWay;
        untold = m_amongOthersUnderWay == 0 && !m_failedAmongOthers.isEmpty();
    }
    if (!untold)
        return;
    // Many files shared at once reach the manager one after another, each
    // once the one before is copied: the next may come just after a failure.
    MainQueue::asyncAfter(failuresFoldedWithin, [weakSelf = weak_from_this()] {
        if (const std::shared_ptr<ShareManager> self = weakSelf.lock())
            self->tellFailedAmongOthers();
    });
}

void ShareManager::tellFailedAmongOthers()
{
    QList<UntoldFailure> failures;
    {
        std::lock_guard lock(m_mutex);
        if (m_amongOthersUnderWay > 0)
            return;
        failures = std::exchange(m_failedAmongOthers, {});
    }
    if (failures.size() == 1)
        return report(failures.constFirst().error, failures.constFirst().screenCapture, failures.constFirst().announcedLink.has_value());
    if (!failures.isEmpty())
        m_userNotifications->showNotification(NotificationType::uploadsFailed(int(failures.size())));
}

void ShareManager::takeBackLink(const QUrl& link)
{
    if (m_pasteboardHelper->clearIfHolding({link}))
        m_logService->debug(QStringLiteral("The link of an upload that did not end well left the clipboard"), true);
}

void ShareManager::report(const CloudError& error, const std::shared_ptr<ScreenCapture>& screenCapture, bool linkAnnounced) const
{
    // The network's own errors and a missing key tell the user nothing an
    // alert could: the failed-upload notification says enough. A link
    // announced as ready to paste is taken back where it was heard, before
    // an alert, which waits for its button.
    const bool unexplained = std::holds_alternative<URLError>(error) || std::holds_alternative<UserAccountStoreError>(error);
    if (unexplained || linkAnnounced) {
        const std::optional<QString> linkWarning =
            linkAnnounced ? std::optional(Strings::text(QStringLiteral("usernotificationsubtitle_errorUploadingLink"))) : std::nullopt;
        m_userNotifications->showNotification(
            NotificationType::errorUploading(m_screenCaptureHelper->localizedTitle(*screenCapture), linkWarning), screenCapture);
    }
    const auto* apiError = std::get_if<APIError>(&error);
    if (apiError && apiError->kind == APIError::Kind::errors)
        m_alertsPresenter->showError(apiError->errors.join(QLatin1Char('\n')));
    else if (!unexplained)
        m_alertsPresenter->showError(localizedDescription(error));
}

void ShareManager::trackUpload(const ScreenCapture& screenCapture, qint64 fileSize, qint64 durationMilliseconds,
                               const std::optional<CloudError>& error) const
{
    AnalyticsProperties properties{
        {ActionProperty::itemType, screenCapture.typeName()},
        {ActionProperty::uploadDuration, durationMilliseconds},
        {ActionProperty::itemSize, fileSize},
    };
    if (error)
        properties.emplace(ActionProperty::error, ErrorValue(localizedDescription(*error)));
    m_analytics->track(ActionType::uploadedItem, properties);
}

// MARK: - Upload task delegate

void ShareManager::uploadTaskDidStart(UploadTask& task)
{
    std::shared_ptr<ScreenCapture> screenCapture;
    {
        std::lock_guard lock(m_mutex);
        const auto found = m_tasks.find(&task);
        if (found == m_tasks.end())
            return;
        found->started = true;
        screenCapture = found->screenCapture;
        m_progress.start(&task, task.fileSize());
    }
    refreshProgress();
    setState(ShareState::uploading, screenCapture);
}

void ShareManager::uploadTaskDidUpdateProgress(UploadTask& task, double progress)
{
    m_logService->debug(QStringLiteral("Task %1. Progress = %2").arg(describe(task)).arg(progress), false);
    std::shared_ptr<ScreenCapture> screenCapture;
    std::shared_ptr<ShareStatesService> shareStates;
    {
        std::lock_guard lock(m_mutex);
        const auto found = m_tasks.constFind(&task);
        if (found == m_tasks.constEnd() || !found->started)
            return;
        m_progress.update(&task, progress);
        screenCapture = found->screenCapture;
        shareStates = m_shareStates.lock();
    }
    if (shareStates)
        shareStates->setProgress(screenCapture, task.fileSize(), progress);
    refreshProgress();
}

// The outcomes come on the threads where the uploads ended; the state the
// user sees changes on the main thread with the notification or the alert.
void ShareManager::uploadTaskDidFinish(UploadTask& task, qint64 fileSize, qint64 durationMilliseconds)
{
    const QueuedTask removed = removeTask(task, true);
    const std::shared_ptr<ScreenCapture>& screenCapture = removed.screenCapture;
    if (!screenCapture)
        return;
    refreshProgress();
    // Here, not on a later turn of the main queue: an answer that comes as
    // the program ends, while the main thread waits for the uploads, gets
    // no such turn, and the state would stay uploading.
    setState(ShareState::uploaded, screenCapture);
    m_mainBatch.add([weakSelf = weak_from_this(), screenCapture, fileSize, durationMilliseconds, amongMany = removed.amongMany] {
        const std::shared_ptr<ShareManager> self = weakSelf.lock();
        if (!self)
            return;
        if (!amongMany)
            self->m_userNotifications->showNotification(NotificationType::Kind::uploaded, screenCapture);
        self->trackUpload(*screenCapture, fileSize, durationMilliseconds, std::nullopt);
    });
    if (removed.amongOthers)
        endAmongOthers();
    tellCompletedAmongMany(removed, true);
}

void ShareManager::tellCompletedAmongMany(const QueuedTask& removed, bool completed)
{
    int count = 0;
    std::shared_ptr<ScreenCapture> last;
    {
        std::lock_guard lock(m_mutex);
        if (removed.amongMany && completed) {
            ++m_completedAmongMany;
            m_lastCompletedAmongMany = removed.screenCapture;
        }
        if (!m_tasks.isEmpty())
            return;
        count = std::exchange(m_completedAmongMany, 0);
        last = std::exchange(m_lastCompletedAmongMany, {});
    }
    if (count == 0)
        return;
    m_mainBatch.add([weakSelf = weak_from_this(), count, last] {
        if (const std::shared_ptr<ShareManager> self = weakSelf.lock())
            self->m_userNotifications->showNotification(NotificationType::uploadsCompleted(count), last);
    });
}

void ShareManager::uploadTaskDidFail(UploadTask& task, qint64 fileSize, const CloudError& error, qint64 durationMilliseconds)
{
    const QueuedTask removed = removeTask(task, false);
    const std::shared_ptr<ScreenCapture>& screenCapture = removed.screenCapture;
    if (!screenCapture)
        return;
    refreshProgress();
    // The link hashes the whole file: here, off the main thread.
    const std::optional<QUrl> link = m_shareURLHelper->generateLink(*screenCapture);
    m_logService->error(ErrorValue(logDescription(error)),
                        {{QStringLiteral("message"), QStringLiteral("Upload failed with error")},
                         {QStringLiteral("url"), link ? link->toString() : QString()}},
                        true, false);
    m_mainBatch.add([weakSelf = weak_from_this(), screenCapture, fileSize, error, durationMilliseconds] {
        if (const std::shared_ptr<ShareManager> self = weakSelf.lock())
            self->trackUpload(*screenCapture, fileSize, durationMilliseconds, error);
    });
    fail(screenCapture, error, removed.link, removed.amongOthers);
    tellCompletedAmongMany(removed, false);
}

void ShareManager::uploadTaskDidCancel(UploadTask& task)
{
    m_logService->debug(QStringLiteral("Task cancelled = %1").arg(describe(task)), true);
    const QueuedTask removed = removeTask(task, false);
    if (!removed.screenCapture)
        return;
    refreshProgress();
    setState(ShareState::cancelled, removed.screenCapture);
    // The task took back what the service had: the link leads nowhere.
    m_mainBatch.add([weakSelf = weak_from_this(), link = removed.link] {
        if (const std::shared_ptr<ShareManager> self = weakSelf.lock())
            self->takeBackLink(link);
    });
    if (removed.amongOthers)
        endAmongOthers();
    tellCompletedAmongMany(removed, false);
}

void ShareManager::uploadTaskDidNotWithdraw(UploadTask& task, const QString& remoteName, const CloudError& error)
{
    const auto* captureTask = dynamic_cast<const ScreenCaptureTask*>(&task);
    if (!captureTask)
        return;
    m_logService->debug(QStringLiteral("The upload %1 was not withdrawn: %2").arg(remoteName, logDescription(error)), true);
    // The user heard that the link will not work: it may, until a later
    // start withdraws the file.
    const ScreenCapture& capture = captureTask->screenCapture();
    std::shared_ptr<ScreenCapture> screenCapture;
    if (dynamic_cast<const Screencast*>(&capture))
        screenCapture = std::make_shared<Screencast>(capture.fileURL());
    else if (dynamic_cast<const Screenshot*>(&capture))
        screenCapture = std::make_shared<Screenshot>(capture.fileURL());
    else if (dynamic_cast<const GIF*>(&capture))
        screenCapture = std::make_shared<GIF>(capture.fileURL());
    else
        screenCapture = std::make_shared<OtherItem>(capture.fileURL());
    // Without the list's file no later start can ask again.
    const QString subtitle = m_uploadQueue.keptForLater() ? QStringLiteral("usernotificationsubtitle_uploadNotWithdrawn")
                                                           : QStringLiteral("usernotificationsubtitle_uploadNotWithdrawnNorKept");
    m_mainBatch.add([weakSelf = weak_from_this(), screenCapture, subtitle] {
        if (const std::shared_ptr<ShareManager> self = weakSelf.lock())
            self->m_userNotifications->showNotification(
                NotificationType::errorUploading(self->m_screenCaptureHelper->localizedTitle(*screenCapture), Strings::text(subtitle)),
                screenCapture);
    });
}

void ShareManager::uploadTaskWaitsForDelete(UploadTask& task)
{
    std::shared_ptr<ScreenCapture> screenCapture;
    {
        std::lock_guard lock(m_mutex);
        screenCapture = m_tasks.value(&task).screenCapture;
    }
    if (screenCapture)
        tellWaitingForDelete(screenCapture);
}

void ShareManager::tellWaitingForDelete(const std::shared_ptr<ScreenCapture>& screenCapture)
{
    const QString path = screenCapture->fileURL().toLocalFile();
    {
        std::lock_guard lock(m_mutex);
        if (m_toldWaiting.contains(path))
            return;
        m_toldWaiting.insert(path);
    }
    m_logService->info(QStringLiteral("The upload of %1 waits for an earlier delete of the same file").arg(screenCapture->fileURL().toString()),
                       true, {});
    // A spinner alone for minutes would look like a hung upload.
    m_mainBatch.add([weakSelf = weak_from_this(), screenCapture] {
        if (const std::shared_ptr<ShareManager> self = weakSelf.lock())
            self->m_userNotifications->showNotification(NotificationType::Kind::uploadWaitsForDelete, screenCapture);
    });
}

ShareManager::QueuedTask ShareManager::removeTask(UploadTask& task, bool finished)
{
    std::lock_guard lock(m_mutex);
    if (finished)
        m_progress.finish(&task);
    else
        m_progress.drop(&task);
    QueuedTask removed = m_tasks.take(&task);
    if (removed.screenCapture)
        m_toldWaiting.remove(removed.screenCapture->fileURL().toLocalFile());
    return removed;
}

void ShareManager::refreshProgress()
{
    {
        std::lock_guard lock(m_mutex);
        const auto now = std::chrono::steady_clock::now();
        // A change skipped here is shown with the next one, at the latest
        // when the second last upload ends.
        if (m_progress.runningCount() > 1 && now - m_progressShowingAskedAt < progressFrame)
            return;
        if (std::exchange(m_progressShowingWaits, true))
            return;
        m_progressShowingAskedAt = now;
    }
    // The text is taken when the showing runs, so the last one shown holds
    // the last change, and parallel uploads cost the main thread one showing
    // a turn instead of one for each report.
    m_mainBatch.add([weakSelf = weak_from_this()] {
        const std::shared_ptr<ShareManager> self = weakSelf.lock();
        if (!self)
            return;
        std::optional<QString> text;
        qsizetype running = 0;
        {
            std::lock_guard lock(self->m_mutex);
            self->m_progressShowingWaits = false;
            running = self->m_progress.runningCount();
            if (running > 0)
                text = UploadProgress::text(self->m_progress.fraction());
        }
        self->m_logService->debug(QStringLiteral("Current tasks count = %1").arg(running), false);
        self->m_progressDisplay->showProgress(text);
    });
}

void ShareManager::cancelUpload(const QUrl& fileURL)
{
    std::shared_ptr<UploadTask> running;
    {
        std::lock_guard lock(m_mutex);
        for (const QueuedTask& queued : std::as_const(m_tasks)) {
            if (queued.started && queued.screenCapture->fileURL() == fileURL) {
                running = queued.task;
                break;
            }
        }
    }
    if (running)
        return running->cancel();
    std::shared_ptr<PendingLook> look;
    {
        std::lock_guard lock(m_mutex);
        look = m_pendingLooks.value(fileURL.toLocalFile());
    }
    if (look)
        return look->cancel();
    m_logService->debug(QStringLiteral("Can't cancel task. No task with %1").arg(fileURL.toString()), true);
}

// MARK: - Ending the uploads

void ShareManager::endUploadsBeforeQuit()
{
    assertMainThread("ShareManager::endUploadsBeforeQuit");
    QList<QUrl> links;
    QList<QString> lookingPaths;
    {
        std::lock_guard lock(m_mutex);
        m_ending = true;
        for (const QueuedTask& queued : std::as_const(m_tasks))
            links.append(queued.link);
        lookingPaths = m_pendingLooks.keys();
    }
    cancelPendingLooks();
    // A look's answer would come on a turn of the main queue, and none comes
    // any more: its capture, waiting to be uploaded, ends cancelled here, as
    // a running upload does, instead of as the failure a later start would
    // take an interrupted upload for.
    for (const QString& path : std::as_const(lookingPaths))
        setState(ShareState::cancelled, std::make_shared<OtherItem>(QUrl::fromLocalFile(path)));
    if (links.isEmpty())
        return;
    m_logService->debug(QStringLiteral("The program ends: cancelling %1 uploads").arg(links.size()), true);
    // Taken back here, while the clipboard is still the program's: no turn
    // of the main queue comes any more to hear the cancellations.
    for (const QUrl& link : std::as_const(links))
        m_pasteboardHelper->clearIfHolding({link});
    if (!m_uploadQueue.endUploads())
        m_logService->error(ErrorValue(m_uploadQueue.keptForLater()
                                           ? QStringLiteral("Not every cancelled upload was withdrawn before the program ended; "
                                                            "the next signed-in start asks again")
                                           : QStringLiteral("Not every cancelled upload was withdrawn before the program ended, and "
                                                            "the list of unwithdrawn uploads could not be written to keep them for a later start")),
                            {}, true, false);
}

void ShareManager::endUploadsBeforeSignOut(std::function<void()> signOut)
{
    assertMainThread("ShareManager::endUploadsBeforeSignOut");
    // An upload still waiting for its look goes with the account too.
    cancelPendingLooks();
    bool running;
    {
        std::lock_guard lock(m_mutex);
        running = !m_tasks.isEmpty();
    }
    if (!running) {
        signOut();
        return;
    }
    m_uploadQueue.endUploads([signOut = std::move(signOut)](bool) { MainQueue::async(signOut); });
}

void ShareManager::withdrawLeftUploads()
{
    hearListNotKept();
    // A name an earlier run could not withdraw may be a live link's file
    // since: uploaded again, or found on the service and shared.
    m_uploadQueue.withdrawLeftUploads(
        [weakSelf = weak_from_this()](const QStringList& names) {
            const std::shared_ptr<ShareManager> self = weakSelf.lock();
            return self ? self->namesLinkedAmong(names) : QSet<QString>();
        },
        // No notification could show as the earlier run ended: this start
        // tells, once for each name, and once more when it is given up.
        [weakSelf = weak_from_this()](int leftForLater, int givenUp) {
            const std::shared_ptr<ShareManager> self = weakSelf.lock();
            if (!self)
                return;
            self->m_mainBatch.add([weakSelf, leftForLater, givenUp] {
                const std::shared_ptr<ShareManager> manager = weakSelf.lock();
                if (manager && leftForLater > 0)
                    manager->m_userNotifications->showNotification(NotificationType::uploadsLeftOnService(leftForLater));
                if (manager && givenUp > 0)
                    manager->m_userNotifications->showNotification(NotificationType::uploadsGivenUpOnService(givenUp));
            });
        });
}

// MARK: - Deletes

void ShareManager::deleteCapture(const std::shared_ptr<ScreenCapture>& screenCapture)
{
    // The same content uploaded for another capture is that capture's file
    // too: its link stays alive, and only this capture lets go of it. The
    // user, who may withdraw the link to stop others seeing the file, hears
    // that it still works and which capture keeps it.
    const QSet<QString> names = remoteNames(screenCapture);
    const QHash<QUrl, QSet<QString>> twins = linkedElsewhere(*screenCapture);
    for (const auto& [twin, theirs] : twins.asKeyValueRange()) {
        if (!theirs.intersects(names))
            continue;
        m_logService->debug(QStringLiteral("The uploaded copy of %1 is kept: another capture's link leads to it")
                                .arg(screenCapture->fileURL().toString()),
                            true);
        setState(ShareState::notUploaded, screenCapture);
        m_mainBatch.add([weakSelf = weak_from_this(), twin] {
            if (const std::shared_ptr<ShareManager> self = weakSelf.lock())
                self->m_alertsPresenter->showInformation(
                    Strings::text(QStringLiteral("sharing_upload_kept_for_twin_title")),
                    Strings::text(QStringLiteral("sharing_upload_kept_for_twin_format")).arg(twin.fileName()));
        });
        return;
    }
    std::shared_ptr<DeleteTask> task;
    if (const auto screencast = std::dynamic_pointer_cast<Screencast>(screenCapture))
        task = DeleteScreencastTask::make(*screencast, *m_shareURLHelper);
    else
        task = DeleteSingleCaptureTask::make(screenCapture, *m_shareURLHelper);
    if (!task)
        return;
    task->setDelegate(weak_from_this());
    {
        std::lock_guard lock(m_mutex);
        m_deletes.insert(task.get(), screenCapture);
    }
    // Its link leads nowhere from now on: a click copies it only with a new
    // upload, which waits for the delete, instead of as the live link it was.
    setState(ShareState::notUploaded, screenCapture);
    m_uploadQueue.addDeleteTask(task);
}

void ShareManager::deleteTaskDidStart(DeleteTask& task)
{
    m_logService->debug(QStringLiteral("Delete task started = 0x%1").arg(quintptr(&task), 0, 16), true);
}

void ShareManager::deleteTaskDidFinish(DeleteTask& task)
{
    std::shared_ptr<ScreenCapture> screenCapture;
    {
        std::lock_guard lock(m_mutex);
        screenCapture = m_deletes.take(&task);
    }
    m_logService->debug(QStringLiteral("Delete task completed = 0x%1").arg(quintptr(&task), 0, 16), true);
}

void ShareManager::deleteTaskDidFail(DeleteTask& task, const CloudError& error)
{
    std::shared_ptr<ScreenCapture> screenCapture;
    std::shared_ptr<ShareStatesService> shareStates;
    {
        std::lock_guard lock(m_mutex);
        screenCapture = m_deletes.take(&task);
        shareStates = m_shareStates.lock();
    }
    m_logService->debug(QStringLiteral("Delete task error = 0x%1. Error = %2").arg(quintptr(&task), 0, 16).arg(logDescription(error)),
                        true);
    if (!screenCapture)
        return;
    // Refused, or unanswered and not found carried out: the file stays on
    // the service, and with it the link, unless an upload began since. The
    // user, who asked for the link to die, hears that it did not.
    if (shareStates && shareStates->state(*screenCapture) == ShareState::notUploaded)
        setState(ShareState::uploaded, screenCapture);
    tellNotDeleted(screenCapture, error);
}

void ShareManager::tellNotDeleted(const std::shared_ptr<ScreenCapture>& screenCapture, const CloudError& error)
{
    QString message;
    if (!UnansweredDeleteWatch::answered(error))
        message = Strings::text(QStringLiteral("usernotificationsubtitle_uploadNotDeletedUnanswered"));
    else if (const auto* apiError = std::get_if<APIError>(&error); apiError && apiError->kind == APIError::Kind::errors)
        message = Strings::text(QStringLiteral("usernotificationsubtitle_uploadNotDeletedRefused_format")).arg(apiError->errors.join(QLatin1Char(' ')));
    else
        message = Strings::text(QStringLiteral("usernotificationsubtitle_uploadNotDeletedRefused_format")).arg(localizedDescription(error));
    m_mainBatch.add([weakSelf = weak_from_this(), screenCapture, message] {
        if (const std::shared_ptr<ShareManager> self = weakSelf.lock())
            self->m_userNotifications->showNotification(NotificationType::uploadNotDeleted(screenCapture->fileURL().fileName(), message),
                                                        screenCapture);
    });
}

// MARK: - Remote check and library changes

void ShareManager::checkRemoteItem(const std::shared_ptr<ScreenCapture>& screenCapture)
{
    if (!m_userAccount->isLoggedIn())
        return;
    {
        std::lock_guard lock(m_mutex);
        if (m_checkedPaths.contains(screenCapture->fileURL().toLocalFile()))
            return;
        m_checkedPaths.insert(screenCapture->fileURL().toLocalFile());
    }
    askService(screenCapture, [weakSelf = weak_from_this(), screenCapture](std::optional<ShareState> found) {
        const std::shared_ptr<ShareManager> self = weakSelf.lock();
        if (self && found && found != ShareState::cancelled)
            self->setState(*found, screenCapture);
    });
}

void ShareManager::askService(const std::shared_ptr<ScreenCapture>& screenCapture,
                              std::function<void(std::optional<ShareState> found)> answered, std::shared_ptr<PendingLook> pending)
{
    // The link hashes the whole file: off the main thread.
    m_shareURLHelper->getShareURL(screenCapture, *QThreadPool::globalInstance(),
                                  [weakSelf = weak_from_this(), screenCapture, answered = std::move(answered), pending](const std::optional<QUrl>& link) {
        // Settled on the main thread, so the manager never ends on the requester's own.
        const auto answer = [answered](std::optional<ShareState> found) { MainQueue::async([answered, found] { answered(found); }); };
        const std::shared_ptr<ShareManager> self = weakSelf.lock();
        if (!self)
            return;
        if (!link)
            return answer(std::nullopt);
        // The service still has a file whose delete is under way: the look
        // waits for that delete's answer, and a delete waits for the look.
        const std::shared_ptr<RemoteNameTraffic::Use> use = self->m_uploadQueue.traffic()->use(link->fileName());
        if (pending && !pending->hold(use, *link))
            return answer(ShareState::cancelled);
        const auto waits = [weakSelf, screenCapture, standsForUpload = pending != nullptr] {
            const std::shared_ptr<ShareManager> manager = weakSelf.lock();
            if (manager && standsForUpload)
                manager->tellWaitingForDelete(screenCapture);
        };
        use->admit([weakSelf, link = *link, answer, use](bool admitted) {
            const std::shared_ptr<ShareManager> self = weakSelf.lock();
            if (!self || !admitted) {
                use->end(false);
                return answer(ShareState::cancelled);
            }
            self->remoteCheckRequester().request(link, HTTPMethod::head, {}, std::nullopt,
                                                 [answer, use](const Result<HTTPResponse, CloudError>& result) {
                // A file found is wanted from now on: a withdrawal decided
                // before, a start's retry, is no longer sent.
                use->end(result.isSuccess());
                const auto* refused = result ? nullptr : std::get_if<HTTPError>(&result.error());
                if (result)
                    answer(ShareState::uploaded);
                else if (refused && refused->kind == HTTPError::Kind::badResponse && refused->statusCode == forbidden)
                    answer(ShareState::notUploaded);
                else
                    answer(std::nullopt);
            });
        }, waits);
    });
}

HTTPRequester& ShareManager::remoteCheckRequester()
{
    std::lock_guard lock(m_mutex);
    if (!m_remoteCheckRequester)
        m_remoteCheckRequester = std::make_unique<HTTPRequester>(QStringLiteral("com.orvel.remoteCheckThread"));
    return *m_remoteCheckRequester;
}

void ShareManager::libraryDidRemoveFiles(const QList<QUrl>& fileURLs)
{
    std::shared_ptr<ShareStatesService> shareStates;
    {
        std::lock_guard lock(m_mutex);
        shareStates = m_shareStates.lock();
        for (const QUrl& url : fileURLs)
            m_checkedPaths.remove(url.toLocalFile());
    }
    if (shareStates)
        shareStates->forgetCaptures(fileURLs);
}

} // namespace orvel
