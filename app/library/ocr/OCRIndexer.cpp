#include "app/library/ocr/OCRIndexer.h"

#include "app/library/ocr/OCRGIFRecognizerTask.h"
#include "app/library/ocr/OCRRecognitionMovieTask.h"
#include "app/library/ocr/OCRRecognitionTextTask.h"
#include "app/library/ocr/OCRVideoRecognizerTask.h"
#include "app/library/ocr/ProcessQueue.h"

#include "OrvelShared/foundation/captures/HashGenerator.h"
#include "OrvelShared/foundation/extensions/StandardOutput.h"
#include "Platform/dispatch/MainQueue.h"

#include <QFileInfo>

#include <algorithm>

namespace orvel {

namespace {

SerialQueue& indexerQueue()
{
    return processQueue(QStringLiteral("com.orvel.OCRItemsManagerQueue"));
}

bool isImageFile(const QUrl& url)
{
    static const QStringList imageExtensions{QStringLiteral("png"), QStringLiteral("jpeg"), QStringLiteral("jpg")};
    return imageExtensions.contains(QFileInfo(url.fileName()).suffix().toLower());
}

bool isFullListing(const ScreenCaptureURLsGroup& group)
{
    return group.latestUpdate.kind != ScreenCaptureUpdateType::Kind::itemsAddedRemoved;
}

} // namespace

OCRIndexer::OCRIndexer(std::shared_ptr<OCRStorageService> storage, Services services,
                       CurrentValueSubject<std::optional<QUrl>> latestItemRecognized)
    : m_storage(std::move(storage)), m_services(std::move(services)), m_latestItemRecognized(std::move(latestItemRecognized))
{
}

void OCRIndexer::start(const Publisher<ScreenCaptureURLsGroup>& library)
{
    const std::weak_ptr<OCRIndexer> weakSelf = weak_from_this();
    m_cancellables += combineLatest(library, m_storage->loadItemsFuture())
                          .sink([weakSelf](const std::pair<ScreenCaptureURLsGroup, OCRItemSet>& element) {
                              indexerQueue().async([weakSelf, element] {
                                  if (const auto self = weakSelf.lock())
                                      self->libraryChanged(element.first, element.second);
                              });
                          });
    m_storage->loadItems();

    m_cancellables += imageTasks().sink([weakSelf](const OperationQueueTaskSet& tasks) {
        printDebugLine(QStringLiteral("Tasks count = %1").arg(tasks.size()));
        // Movies wait for the images: once none is queued, they may go on.
        if (const auto self = weakSelf.lock(); self && tasks.isEmpty())
            self->m_videoRecognitionQueue.operationQueue().setSuspended(false);
    });
    m_cancellables += movieTasks().sink(
        [](const OperationQueueTaskSet& tasks) { printDebugLine(QStringLiteral("Tasks count = %1").arg(tasks.size())); });
}

QList<QUrl> OCRIndexer::candidates(const ScreenCaptureURLsGroup& group)
{
    const QSet<QUrl>& listed = isFullListing(group) ? group.urls : group.latestUpdate.added;
    QList<std::pair<QDateTime, QUrl>> dated;
    for (const QUrl& url : listed) {
        const QFileInfo file(url.toLocalFile());
        const QDateTime modified = file.exists() ? file.lastModified() : QDateTime();
        dated.append({modified.isValid() ? modified : QDateTime::fromMSecsSinceEpoch(0), url});
    }
    std::stable_sort(dated.begin(), dated.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    QList<QUrl> sorted;
    for (const auto& [modified, url] : dated)
        sorted.append(url);
    return sorted;
}

void OCRIndexer::libraryChanged(const ScreenCaptureURLsGroup& group, const OCRItemSet& loaded)
{
    // The file is read once: later pictures must not bring back what was
    // stored or pruned since.
    if (!m_restoredFromFile) {
        m_storage->restore(loaded);
        m_restoredFromFile = true;
    }
    // The texts of deleted captures must not stay searchable.
    if (isFullListing(group))
        m_storage->remove([](const OCRItem& item) { return !QFileInfo::exists(item.url.toLocalFile()); });
    selectAndEnqueue(candidates(group));
}

void OCRIndexer::selectAndEnqueue(const QList<QUrl>& candidates)
{
    if (!m_services.settings->enableOCRFeature().get())
        return;
    const auto isMovie = [this](const QUrl& url) {
        const std::optional<CaptureModeType> kind = m_services.screenCaptureHelper->captureType(url);
        return kind == CaptureModeType::screencast || kind == CaptureModeType::gif;
    };
    QList<QUrl> images;
    QList<QUrl> movies;
    for (const QUrl& url : candidates) {
        if (isImageFile(url))
            images.append(url);
        else if (isMovie(url))
            movies.append(url);
    }
    if (m_services.settings->ocrRecognitionObjects() != OCRRecognitionObjects::screenshotsAndMovies)
        movies.clear();

    const int imagesQueued = enqueue(images, m_imagesRecognitionQueue);
    if (m_services.settings->ocrRecognitionObjects() == OCRRecognitionObjects::screenshotsAndMovies) {
        m_videoRecognitionQueue.operationQueue().setSuspended(imagesQueued > 0 ||
                                                             !m_imagesRecognitionQueue.tasks().value().isEmpty());
        enqueue(movies, m_videoRecognitionQueue);
    }
}

int OCRIndexer::enqueue(const QList<QUrl>& files, OperationQueueTasks& queue)
{
    int enqueued = 0;
    for (const QUrl& url : files) {
        const std::optional<QString> hash = HashGenerator::hashValue(url);
        if (!hash || m_storage->allItems().value().contains(OCRItem{*hash, url, {}}))
            continue;
        const std::shared_ptr<OCRRecognitionTask> task = makeTask(url, *hash);
        task->setDelegate(weak_from_this());
        // Counted before it is queued: a task that fails at once may be gone
        // before the queue call returns.
        queue.tasks().mutate([&task](OperationQueueTaskSet& tasks) { tasks.insert(OperationQueueTask(task->taskId())); });
        queue.operationQueue().addOperation(task);
        ++enqueued;
    }
    return enqueued;
}

std::shared_ptr<OCRRecognitionTask> OCRIndexer::makeTask(const QUrl& url, const QString& hash) const
{
    const std::optional<CaptureModeType> kind = m_services.screenCaptureHelper->captureType(url);
    if (kind == CaptureModeType::screenshot)
        return std::make_shared<OCRRecognitionTextTask>(url, hash, m_services.textRecognizer);
    if (kind == CaptureModeType::gif) {
        return std::make_shared<OCRRecognitionMovieTask>(
            url, hash, std::make_shared<OCRGIFRecognizerTask>(m_services.textRecognizer));
    }
    const bool normalPriority = m_services.settings->ocrCPUUsage() == OCRCPUUsage::normal;
    return std::make_shared<OCRRecognitionMovieTask>(
        url, hash, std::make_shared<OCRVideoRecognizerTask>(m_services.textRecognizer, normalPriority));
}

void OCRIndexer::recognitionTaskDidFinish(const RecognitionOutcome& outcome, const QUrl& url,
                                          const QString& urlHashValue)
{
    // A file that fails keeps an empty text, which marks it as done.
    const QString text = outcome.isSuccess() ? outcome.value() : QString();
    indexerQueue().async([weakSelf = weak_from_this(), item = OCRItem{urlHashValue, url, text}] {
        const auto self = weakSelf.lock();
        if (!self)
            return;
        self->m_storage->update(item);
        MainQueue::async([latest = self->m_latestItemRecognized, url = item.url] { latest.send(url); });
    });
}

void OCRIndexer::recognitionTaskDidCancel(const QUrl& url)
{
    printDebugLine(QStringLiteral("Task cancelled for = ") + url.toString(QUrl::FullyEncoded));
}

void OCRIndexer::recognitionTaskWillDeinit(const QString& taskId)
{
    const auto removeTask = [&taskId](OperationQueueTaskSet& tasks) { tasks.remove(OperationQueueTask(taskId)); };
    m_videoRecognitionQueue.tasks().mutate(removeTask);
    m_imagesRecognitionQueue.tasks().mutate(removeTask);
}

} // namespace orvel
