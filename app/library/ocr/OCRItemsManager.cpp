/*
 * Builds the storage and the indexer of the text index, and turns the indexer's two task sets into
 * statuses. The constructor starts the indexer on the capture store's library publisher, then
 * subscribes to its image and movie tasks. Each set becomes a status of its own, and those two
 * combine into one pair of counts.
 */
#include "app/library/ocr/OCRItemsManager.h"

#include "app/library/ocr/OCRDiskStorage.h"
#include "app/library/ocr/OCRStorage.h"

namespace orvel {

namespace {

const QString kCacheFileName = QStringLiteral("ocr_menu_items_data.json");

OCRItemsProcessingStatus processingStatus(const OperationQueueTaskSet& tasks)
{
    return tasks.isEmpty() ? OCRItemsProcessingStatus::completed() : OCRItemsProcessingStatus::processing(int(tasks.size()));
}

int queuedCount(const OCRItemsProcessingStatus& status)
{
    return status.kind == OCRItemsProcessingStatus::Kind::processing ? status.count : 0;
}

} // namespace

OCRItemsManager::OCRItemsManager()
{
    // An empty URL still gets a storage object, so that storage() and clearCache() have one to
    // use; m_indexer then stays null, and publishStatuses(), which dereferences it, is not
    // reached.
    const QUrl cacheFile = cacheFileURL();
    m_storage = std::make_shared<OCRStorage>(std::make_shared<OCRDiskStorage>(cacheFile));
    if (cacheFile.isEmpty()) {
        m_logService->error(ErrorValue(QStringLiteral("No internal folder for the text index: captures are not indexed")),
                            {}, true, false);
        return;
    }
    auto& container = ServiceContainer::shared();
    m_indexer = std::make_shared<OCRIndexer>(
        m_storage,
        OCRIndexer::Services{
            container.resolve<TextRecognizerService>(QStringLiteral("textRecognizerService")),
            container.resolve<SettingsService>(QStringLiteral("settingsService")),
            container.resolve<AppScreenCaptureHelperService>(QStringLiteral("screenCaptureHelperService")),
        },
        m_latestItemRecognized);
    m_indexer->start(m_screenCaptureStore->screenCaptureURLsGroupPublisher());
    publishStatuses();
}

void OCRItemsManager::publishStatuses()
{
    // The sinks hold the subject instead of `this`, so a delivery touches no manager member
    // through a stale pointer.
    m_cancellables += m_indexer->imageTasks().publisher().map(&processingStatus).sink(
        [status = m_imagesProcessingStatus](const OCRItemsProcessingStatus& value) { status.send(value); });
    m_cancellables += m_indexer->movieTasks().publisher().map(&processingStatus).sink(
        [status = m_videosProcessingStatus](const OCRItemsProcessingStatus& value) { status.send(value); });
    m_cancellables += combineLatest(m_imagesProcessingStatus.publisher(), m_videosProcessingStatus.publisher())
                          .sink([status = m_itemsProcessingStatus](const auto& statuses) {
                              // Three image tasks and no movie task give {3, 0}: a completed
                              // status counts as 0.
                              status.send(OCRProcessingStatus{queuedCount(statuses.first), queuedCount(statuses.second)});
                          });
}

void OCRItemsManager::clearCache()
{
    m_storage->removeFile([] {});
}

QUrl OCRItemsManager::cacheFileURL() const
{
    const DirectoriesService::FolderResult folder = m_directoriesService->orvelInternalDirectory();
    // The constructor takes the empty URL as the sign to index nothing.
    if (folder.isFailure())
        return {};
    return QUrl::fromLocalFile(folder.value().toLocalFile() + QLatin1Char('/') + kCacheFileName);
}

} // namespace orvel
