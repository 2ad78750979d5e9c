#pragma once

#include "app/library/ocr/OCRDiskStorageService.h"
#include "app/library/ocr/OCRStorageService.h"

#include "Platform/reactive/Cancellable.h"

#include <memory>
#include <mutex>
#include <optional>

namespace orvel {

// The in-memory set of recognised texts over the index file: read from the
// file once, then the authority, written back whole after every change. A
// failed write is dropped; the next change writes again.
class OCRStorage final : public OCRStorageService {
public:
    explicit OCRStorage(std::shared_ptr<OCRDiskStorageService> diskStorageService);

    const CurrentValueSubject<OCRItemSet>& allItems() const override { return m_allItems; }
    Publisher<OCRItemSet> loadItemsFuture() override;
    void loadItems() override;
    void restore(const OCRItemSet& loaded) override;
    void update(const OCRItem& item) override;
    void remove(const std::function<bool(const OCRItem&)>& predicate) override;

private:
    void save(const OCRItemSet& items);

    CurrentValueSubject<OCRItemSet> m_allItems;
    const std::shared_ptr<OCRDiskStorageService> m_diskStorageService;
    // Changes and their writes are queued in one order.
    std::mutex m_changeMutex;
    std::once_flag m_loadOnce;
    // Holds the file's items once they are read.
    CurrentValueSubject<std::optional<OCRItemSet>> m_loaded;
    CancellableSet m_cancellables;
};

} // namespace orvel
