#pragma once

#include "app/core/settings/SettingsService.h"
#include "app/core/utilities/OperationQueueTasks.h"
#include "app/core/AppScreenCaptureHelperService.h"
#include "app/library/ScreenCaptureStoreService.h"
#include "app/library/TextRecognizerService.h"
#include "app/library/ocr/CaptureActivity.h"
#include "app/library/ocr/OCRRecognitionTask.h"
#include "app/library/ocr/OCRStorageService.h"

#include "Platform/reactive/Cancellable.h"

#include <QHash>
#include <QList>
#include <QUrl>

#include <memory>
#include <mutex>

namespace orvel {

// Picks the library files whose text is not stored yet, newest first, and
// recognises them one at a time on two queues: images, then movies and GIFs,
// whose queue waits while images are queued. Stores each outcome, an empty
// text for a failure, so that a file is recognised once. Its selection and
// storing run on the "com.orvel.OCRItemsManagerQueue" queue. It is background
// work: its threads run at idle priority and share one engine, no
// recognition starts while the user captures, and the one under way is held
// still meanwhile.
class OCRIndexer final : public OCRRecognitionTextTaskDelegate, public std::enable_shared_from_this<OCRIndexer> {
public:
    struct Services {
        std::shared_ptr<TextRecognizerService> textRecognizer;
        std::shared_ptr<SettingsService> settings;
        std::shared_ptr<AppScreenCaptureHelperService> screenCaptureHelper;
    };

    OCRIndexer(std::shared_ptr<OCRStorageService> storage, Services services,
               CurrentValueSubject<std::optional<QUrl>> latestItemRecognized);
    // Lets a held reading go on: the next index must not find it held.
    ~OCRIndexer() override;

    // Follows the library's pictures against the items of the index file.
    void start(const Publisher<ScreenCaptureURLsGroup>& library);

    const CurrentValueSubject<OperationQueueTaskSet>& imageTasks() const { return m_imagesRecognitionQueue.tasks(); }
    const CurrentValueSubject<OperationQueueTaskSet>& movieTasks() const { return m_videoRecognitionQueue.tasks(); }

    void recognitionTaskDidFinish(const RecognitionOutcome& outcome, const QUrl& url,
                                  const QString& urlHashValue) override;
    void recognitionTaskDidCancel(const QUrl& url) override;
    void recognitionTaskWillDeinit(const QString& taskId) override;

    // The files listed, newest first by content modification.
    static QList<QUrl> candidates(const QSet<QUrl>& listed);

private:
    void libraryChanged(const ScreenCaptureURLsGroup& group);
    // Drops the items of files gone, and reads the files no item names.
    void indexWholeLibrary();
    static QSet<QUrl> withoutIndexedURLs(const QSet<QUrl>& files, const OCRItemSet& indexedItems);
    void selectAndEnqueue(const QList<QUrl>& candidates, const OCRItemSet& indexed);
    void enqueue(const QList<QUrl>& files, const OCRItemSet& indexed, OperationQueueTasks& queue);
    // Whether the file's reading is queued, under way, or its text waits to
    // be stored; only the indexer's queue queues files.
    bool isQueued(const OCRItem& file);
    std::shared_ptr<OCRRecognitionTask> makeTask(const QUrl& url, const QString& hash) const;
    // Holds both queues and the reading under way while the user captures,
    // and movies while images wait.
    void updateSuspension();

    const std::shared_ptr<OCRStorageService> m_storage;
    const Services m_services;
    const std::shared_ptr<TextRecognizerService> m_backgroundRecognizer;
    const std::shared_ptr<TextRecognizerService> m_normalPriorityRecognizer;
    const CurrentValueSubject<std::optional<QUrl>> m_latestItemRecognized;
    bool m_sawLibrary = false;
    // The library's files as last listed; on the indexer's queue.
    QSet<QUrl> m_library;
    // The files, by content and place, whose reading is queued or under way,
    // by the task that reads each: they are not queued again meanwhile.
    std::mutex m_queuedMutex;
    QHash<QString, OCRItem> m_queuedTasks;
    QSet<OCRItem> m_queued;
    // The files whose reading ended and whose text waits to be stored.
    QSet<OCRItem> m_storing;
    OperationQueueTasks m_imagesRecognitionQueue;
    OperationQueueTasks m_videoRecognitionQueue;
    std::mutex m_suspensionMutex;
    // After the queues, so that it stops touching them before they go.
    CaptureActivity m_captureActivity;
    CancellableSet m_cancellables;
};

} // namespace orvel
