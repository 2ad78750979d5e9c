#pragma once

#include "app/library/OCRItemsService.h"
#include "app/library/ocr/OCRIndexer.h"

#include "OrvelShared/foundation/files/DirectoriesService.h"
#include "OrvelShared/foundation/logging/LogService.h"
#include "Platform/container/ServiceContainer.h"
#include "Platform/reactive/Cancellable.h"

namespace orvel {

// The application's text index: made on first use, it starts indexing the
// library at once and keeps at it for the whole run. Settings changes apply
// from the next change of the library. Without an internal folder to keep
// the index in, it indexes nothing and says so in the log.
class OCRItemsManager final : public OCRItemsService {
public:
    OCRItemsManager();

    void clearCache() override;
    QUrl cacheFileURL() const override;
    std::shared_ptr<OCRStorageService> storage() const override { return m_storage; }
    const CurrentValueSubject<std::optional<QUrl>>& latestItemRecognized() const override
    {
        return m_latestItemRecognized;
    }
    const CurrentValueSubject<OCRProcessingStatus>& itemsProcessingStatus() const override
    {
        return m_itemsProcessingStatus;
    }

    const CurrentValueSubject<OCRItemsProcessingStatus>& imagesProcessingStatus() const
    {
        return m_imagesProcessingStatus;
    }
    const CurrentValueSubject<OCRItemsProcessingStatus>& videosProcessingStatus() const
    {
        return m_videosProcessingStatus;
    }

private:
    void publishStatuses();

    CurrentValueSubject<std::optional<QUrl>> m_latestItemRecognized;
    CurrentValueSubject<OCRItemsProcessingStatus> m_imagesProcessingStatus;
    CurrentValueSubject<OCRItemsProcessingStatus> m_videosProcessingStatus;
    CurrentValueSubject<OCRProcessingStatus> m_itemsProcessingStatus;
    Injected<DirectoriesService> m_directoriesService{QStringLiteral("directoriesService")};
    Injected<ScreenCaptureStoreService> m_screenCaptureStore{QStringLiteral("screenCaptureStoreService")};
    Injected<LogService> m_logService{QStringLiteral("logService")};
    std::shared_ptr<OCRStorageService> m_storage;
    std::shared_ptr<OCRIndexer> m_indexer;
    CancellableSet m_cancellables;
};

} // namespace orvel
