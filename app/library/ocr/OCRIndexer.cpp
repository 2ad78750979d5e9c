#include "app/library/ocr/OCRIndexer.h"

#include "app/library/ocr/BackgroundReadingPause.h"
#include "app/library/ocr/BackgroundTextRecognizer.h"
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
    return processQueue(QStringLiteral("com.orvel.OCRItemsManagerQueue"), QueuePriority::background);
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
    : m_storage(std::move(storage))
    , m_services(std::move(services))
    , m_backgroundRecognizer(
          std::make_shared<BackgroundTextRecognizer>(m_services.textRecognizer, QueuePriority::background))
    , m_normalPriorityRecognizer(
          std::make_shared<BackgroundTextRecognizer>(m_services.textRecognizer, QueuePriority::normal))
    , m_latestItemRecognized(std::move(latestItemRecognized))
    , m_captureActivity([this] { updateSuspension(); })
{
}

OCRIndexer::~OCRIndexer()
{
    BackgroundReadingPause::shared().setPaused(false);
}

void OCRIndexer::start(const Publisher<ScreenCaptureURLsGroup>& library)
{
    const std::weak_ptr<OCRIndexer> weakSelf = weak_from_this();
    // Items read from the file again may lack texts it held before, which
    // another program cut short or replaced: their captures are read again.
    m_storage->onItemsReadAgain([weakSelf] {
        indexerQueue().async([weakSelf] {
            const auto self = weakSelf.lock();
            if (self && self->m_sawLibrary)
                self->indexWholeLibrary();
        });
    });
    m_cancellables += library.sink([weakSelf](const ScreenCaptureURLsGroup& group) {
        indexerQueue().async([weakSelf, group] {
            if (const auto self = weakSelf.lock())
                self->libraryChanged(group);
        });
    });

    m_cancellables += imageTasks().sink([weakSelf](const OperationQueueTaskSet& tasks) {
        if (const auto self = weakSelf.lock())
            self->updateSuspension();
    });
    // Each new count once: a task that ends takes its place out of both sets,
    // which must not print the movies' unchanged count again.
    const auto count = [](const OperationQueueTaskSet& tasks) { return tasks.size(); };
    const auto printCount = [](qsizetype tasks) { printDebugLine(QStringLiteral("Tasks count = %1").arg(tasks)); };
    m_cancellables += imageTasks().publisher().map(count).removeDuplicates().sink(printCount);
    m_cancellables += movieTasks().publisher().map(count).removeDuplicates().sink(printCount);
}

QList<QUrl> OCRIndexer::candidates(const QSet<QUrl>& listed)
{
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

void OCRIndexer::libraryChanged(const ScreenCaptureURLsGroup& group)
{
    m_library = group.urls;
    // The first picture the index is given stands for the whole library,
    // whatever change it last told of: a capture saved before the index began
    // following the library must not hide the files listed before it.
    if (!m_sawLibrary || isFullListing(group)) {
        m_sawLibrary = true;
        return indexWholeLibrary();
    }
    selectAndEnqueue(candidates(group.latestUpdate.added), m_storage->items());
}

void OCRIndexer::indexWholeLibrary()
{
    // The texts of deleted captures must not stay searchable.
    m_storage->remove([](const OCRItem& item) { return !QFileInfo::exists(item.url.toLocalFile()); });
    const OCRItemSet indexed = m_storage->items();
    selectAndEnqueue(candidates(withoutIndexedURLs(m_library, indexed)), indexed);
}

QSet<QUrl> OCRIndexer::withoutIndexedURLs(const QSet<QUrl>& files, const OCRItemSet& indexedItems)
{
    // A file listed again is the one the index names, so it is not read
    // again. A file that entered the folder since may have replaced one, so
    // its content decides whether it is new.
    QSet<QUrl> indexed;
    for (const OCRItem& item : indexedItems)
        indexed.insert(item.url);
    QSet<QUrl> unknown;
    for (const QUrl& url : files) {
        if (!indexed.contains(url))
            unknown.insert(url);
    }
    return unknown;
}

void OCRIndexer::selectAndEnqueue(const QList<QUrl>& candidates, const OCRItemSet& indexed)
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

    enqueue(images, indexed, m_imagesRecognitionQueue);
    updateSuspension();
    enqueue(movies, indexed, m_videoRecognitionQueue);
}

void OCRIndexer::enqueue(const QList<QUrl>& files, const OCRItemSet& indexed, OperationQueueTasks& queue)
{
    for (const QUrl& url : files) {
        const std::optional<QString> hash = HashGenerator::hashValue(url);
        const OCRItem file{hash.value_or(QString()), url, {}};
        if (!hash || indexed.contains(file) || isQueued(file))
            continue;
        const std::shared_ptr<OCRRecognitionTask> task = makeTask(url, *hash);
        {
            const std::lock_guard lock(m_queuedMutex);
            m_queued.insert(file);
            m_queuedTasks.insert(task->taskId(), file);
        }
        task->setDelegate(weak_from_this());
        // Counted before it is queued: a task that fails at once may be gone
        // before the queue call returns.
        queue.tasks().mutate([&task](OperationQueueTaskSet& tasks) { tasks.insert(OperationQueueTask(task->taskId())); });
        queue.operationQueue().addOperation(task);
    }
}

bool OCRIndexer::isQueued(const OCRItem& file)
{
    const std::lock_guard lock(m_queuedMutex);
    return m_queued.contains(file) || m_storing.contains(file);
}

std::shared_ptr<OCRRecognitionTask> OCRIndexer::makeTask(const QUrl& url, const QString& hash) const
{
    const std::optional<CaptureModeType> kind = m_services.screenCaptureHelper->captureType(url);
    if (kind == CaptureModeType::screenshot)
        return std::make_shared<OCRRecognitionTextTask>(url, hash, m_backgroundRecognizer);
    if (kind == CaptureModeType::gif) {
        return std::make_shared<OCRRecognitionMovieTask>(
            url, hash, std::make_shared<OCRGIFRecognizerTask>(m_backgroundRecognizer));
    }
    const bool normalPriority = m_services.settings->ocrCPUUsage() == OCRCPUUsage::normal;
    return std::make_shared<OCRRecognitionMovieTask>(
        url, hash,
        std::make_shared<OCRVideoRecognizerTask>(normalPriority ? m_normalPriorityRecognizer : m_backgroundRecognizer,
                                                 normalPriority));
}

void OCRIndexer::updateSuspension()
{
    // One at a time, so that the last change to take the lock decides.
    std::lock_guard lock(m_suspensionMutex);
    const bool capturing = m_captureActivity.isCapturing();
    BackgroundReadingPause::shared().setPaused(capturing);
    m_imagesRecognitionQueue.operationQueue().setSuspended(capturing);
    m_videoRecognitionQueue.operationQueue().setSuspended(capturing ||
                                                         !m_imagesRecognitionQueue.tasks().value().isEmpty());
}

void OCRIndexer::recognitionTaskDidFinish(const RecognitionOutcome& outcome, const QUrl& url,
                                          const QString& urlHashValue)
{
    // A file that fails keeps an empty text, which marks it as done.
    const QString text = outcome.isSuccess() ? outcome.value() : QString();
    const OCRItem item{urlHashValue, url, text};
    {
        // Counted as queued until its text is stored: its task may go before
        // that, and a look at the library meanwhile must not read it again.
        const std::lock_guard lock(m_queuedMutex);
        m_storing.insert(item);
    }
    indexerQueue().async([weakSelf = weak_from_this(), item] {
        const auto self = weakSelf.lock();
        if (!self)
            return;
        self->m_storage->update(item);
        {
            const std::lock_guard lock(self->m_queuedMutex);
            self->m_storing.remove(item);
        }
        MainQueue::async([latest = self->m_latestItemRecognized, url = item.url] { latest.send(url); });
    });
}

void OCRIndexer::recognitionTaskDidCancel(const QUrl& url)
{
    printDebugLine(QStringLiteral("Task cancelled for = ") + url.toString(QUrl::FullyEncoded));
}

void OCRIndexer::recognitionTaskWillDeinit(const QString& taskId)
{
    {
        const std::lock_guard lock(m_queuedMutex);
        m_queued.remove(m_queuedTasks.take(taskId));
    }
    const auto removeTask = [&taskId](OperationQueueTaskSet& tasks) { tasks.remove(OperationQueueTask(taskId)); };
    m_videoRecognitionQueue.tasks().mutate(removeTask);
    m_imagesRecognitionQueue.tasks().mutate(removeTask);
}

} // namespace orvel
