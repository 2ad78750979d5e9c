#pragma once

#include "app/core/settings/SettingsService.h"
#include "app/core/system/AlertsPresenterService.h"
#include "app/core/AppScreenCaptureHelperService.h"
#include "app/library/DirectoryWatcher.h"
#include "app/library/LibraryFolderAccessAlert.h"
#include "app/library/ScreenCaptureStoreService.h"

#include "OrvelShared/foundation/files/DirectoriesService.h"
#include "OrvelShared/foundation/logging/LogService.h"
#include "Platform/container/ServiceContainer.h"
#include "Platform/dispatch/SerialQueue.h"
#include "Platform/reactive/Subject.h"

#include <atomic>
#include <mutex>

namespace orvel {

class ShareStatesService;

// The capture library's store. Its own queue prepares the folders, owns the
// folder watcher (created, replaced and stopped only there, in order) and
// lists the folder; every picture and event is then applied and published on
// the main thread, in the order the queue handed them over.
class ScreenCaptureStore final : public ScreenCaptureStoreService {
public:
    ScreenCaptureStore();
    ~ScreenCaptureStore() override;

    ScreenCaptureStore(const ScreenCaptureStore&) = delete;
    ScreenCaptureStore& operator=(const ScreenCaptureStore&) = delete;

    ScreenCaptureURLsGroup screenCaptureURLsGroup() const override { return m_urlsGroup.value(); }
    Publisher<ScreenCaptureURLsGroup> screenCaptureURLsGroupPublisher() const override { return m_urlsGroup.publisher(); }
    Publisher<ScreenCaptureItemEvent> itemDidUpdatedPublisher() const override { return m_itemDidUpdated.publisher(); }
    Publisher<std::monostate> directoryWillChangePublisher() const override { return m_directoryWillChange.publisher(); }

    void setShareService(std::weak_ptr<ShareService> shareService) override;

    FileResult libraryFolderURL() const override;
    void libraryFolderDidChange() override;

    std::optional<ScreenCaptureItemModel> itemModel(const QUrl& fileURL) const override;
    void deleteItems(const QList<QUrl>& fileURLs) override;
    void deleteFromCloud(const std::shared_ptr<ScreenCapture>& screenCapture) override;

    void stateDidChange(const std::shared_ptr<ScreenCapture>& screenCapture, ShareState state) override;
    void progressDidChange(const std::shared_ptr<ScreenCapture>& screenCapture, qint64 totalBytes,
                           double fraction) override;

    std::shared_ptr<ScreenCapture> screenCapture(const QUrl& fileURL) const override;
    FileResult copyIntoLibrary(const QUrl& fileURL) override;
    FileResult copyIntoLibraryAs(const QUrl& fileURL, const QString& fileName) override;
    FileResult moveIntoLibrary(const QUrl& fileURL) override;
    FileResult writeIntoLibrary(const QByteArray& data, const QString& fileName) override;
    FileResult copyImageIntoLibrary(const QUrl& imageURL) override;

    // "↑ 2.5MB of 10.0MB" for 10485760 bytes of which a quarter went up.
    static QString progressText(qint64 totalBytes, double fraction);

private:
    struct FolderProblem {
        QString folder;
        FileSystemError error;
        bool accessDenied = false;
    };

    // Creates the folder when missing; the problem when it can't be made or written in.
    static std::optional<FolderProblem> makeUsableFolder(const QString& path);

    // Whether the folder's entries can be read.
    static bool isListable(const QString& folder);

    // On the store's queue.
    void reload(ScreenCaptureUpdateType::Kind scanKind);
    // Makes the library and internal folders; the first problem found.
    std::optional<FolderProblem> prepareFolders(const QString& library) const;
    void replaceWatcher(const QUrl& folder);
    void scan(const QUrl& folder, ScreenCaptureUpdateType::Kind kind);
    void report(const FolderProblem& problem);
    // Why the item could not be deleted; none when it is gone.
    std::optional<FileSystemError> deleteItem(const QUrl& fileURL) const;
    // Tells the person which deletions failed and why, on the main thread.
    void reportFailedDeletions(const QList<FileSystemError>& failures) const;

    // On the main thread, only while the store exists.
    void onMain(std::function<void()> work) const;
    void apply(const DirectoryWatcher::ChangeSet& changes);
    void sendItemUpdate(const ScreenCaptureItemUpdate& update);

    // The queue's own services are resolved with the store, the others at first use.
    Injected<LogService> m_logService{QStringLiteral("logService")};
    Injected<DirectoriesService> m_directoriesService{QStringLiteral("directoriesService")};
    LazyInjected<AppScreenCaptureHelperService> m_screencaptureHelper{QStringLiteral("screenCaptureHelperService")};
    LazyInjected<ShareStatesService> m_shareStatesService{QStringLiteral("shareStatesService")};
    LazyInjected<SettingsService> m_settings{QStringLiteral("settingsService")};
    LazyInjected<AlertsPresenterService> m_alertsPresenter{QStringLiteral("alertsPresenterService")};
    LibraryFolderAccessAlert m_accessAlert;

    mutable std::mutex m_shareServiceMutex;
    std::weak_ptr<ShareService> m_shareService;

    CurrentValueSubject<ScreenCaptureURLsGroup> m_urlsGroup;
    PassthroughSubject<ScreenCaptureItemEvent> m_itemDidUpdated;
    PassthroughSubject<std::monostate> m_directoryWillChange;

    // Only on the queue.
    std::unique_ptr<DirectoryWatcher> m_directoryWatcher;
    // Set when the store goes: work still queued then does nothing.
    std::atomic_bool m_stopping = false;

    // Work handed to the main thread checks it, so none runs after the store is gone.
    const std::shared_ptr<int> m_lifetime = std::make_shared<int>(0);
    // Last, so that it is drained and stopped before the members above go.
    SerialQueue m_queue{QStringLiteral("com.orvel.ScreenCaptureStore")};
};

} // namespace orvel
