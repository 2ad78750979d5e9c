#include "app/library/ocr/OCRStorage.h"

namespace orvel {

OCRStorage::OCRStorage(std::shared_ptr<OCRDiskStorageService> diskStorageService)
    : m_diskStorageService(std::move(diskStorageService))
{
}

Publisher<OCRItemSet> OCRStorage::loadItemsFuture()
{
    std::call_once(m_loadOnce, [this] {
        m_diskStorageService->load([loaded = m_loaded](const OCRDiskStorageService::LoadResult& result) {
            loaded.send(result.isSuccess() ? result.value() : OCRItemSet());
        });
    });
    // The read may end on the storage's queue just as a reader subscribes
    // here; the subject can then hand that reader the items both as its
    // current value and as the value sent. Each reader hears them once.
    return m_loaded.publisher()
        .first([](const std::optional<OCRItemSet>& items) { return items.has_value(); })
        .map([](const std::optional<OCRItemSet>& items) { return *items; });
}

void OCRStorage::loadItems()
{
    m_cancellables += loadItemsFuture().sink([this](const OCRItemSet& loaded) { restore(loaded); });
}

void OCRStorage::restore(const OCRItemSet& loaded)
{
    std::lock_guard lock(m_changeMutex);
    m_allItems.mutate([&loaded](OCRItemSet& items) {
        for (const OCRItem& item : loaded) {
            if (!items.contains(item))
                items.insert(item);
        }
    });
}

void OCRStorage::update(const OCRItem& item)
{
    std::lock_guard lock(m_changeMutex);
    OCRItemSet changed;
    m_allItems.mutate([&](OCRItemSet& items) {
        items.remove(item);
        items.insert(item);
        changed = items;
    });
    save(changed);
}

void OCRStorage::remove(const std::function<bool(const OCRItem&)>& predicate)
{
    std::lock_guard lock(m_changeMutex);
    OCRItemSet changed;
    bool removedAny = false;
    m_allItems.mutate([&](OCRItemSet& items) {
        removedAny = items.removeIf(predicate) > 0;
        changed = items;
    });
    if (removedAny)
        save(changed);
}

void OCRStorage::save(const OCRItemSet& items)
{
    m_diskStorageService->save(items, [](const OCRDiskStorageService::SaveResult&) {});
}

} // namespace orvel
