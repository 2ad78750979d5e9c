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
    return m_loaded.publisher()
        .filter([](const std::optional<OCRItemSet>& items) { return items.has_value(); })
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
