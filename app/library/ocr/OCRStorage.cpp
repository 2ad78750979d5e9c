#include "app/library/ocr/OCRStorage.h"

#include "app/library/ocr/ProcessQueue.h"

#include "Platform/dispatch/MainQueue.h"
#include "Platform/memory/FreedMemory.h"

#include <future>

namespace orvel {

namespace {

SerialQueue& letGoQueue()
{
    return processQueue(QStringLiteral("com.orvel.OCRStorage"), QueuePriority::background);
}

} // namespace

OCRStorage::OCRStorage(std::shared_ptr<OCRDiskStorageService> diskStorageService, std::chrono::milliseconds keepTime)
    : m_diskStorageService(std::move(diskStorageService)), m_keepTime(keepTime)
{
}

OCRItemSet OCRStorage::items()
{
    std::lock_guard lock(m_mutex);
    return itemsInUse();
}

void OCRStorage::update(const OCRItem& item)
{
    std::lock_guard lock(m_mutex);
    OCRItemSet& items = itemsInUse();
    items.remove(item);
    items.insert(item);
    save(items);
}

void OCRStorage::remove(const std::function<bool(const OCRItem&)>& predicate)
{
    std::lock_guard lock(m_mutex);
    OCRItemSet& items = itemsInUse();
    if (items.removeIf(predicate) > 0)
        save(items);
}

void OCRStorage::fileRemoved()
{
    std::lock_guard lock(m_mutex);
    ++m_fileChanges;
    m_fileHoldsItems = false;
}

bool OCRStorage::holdsItems() const
{
    std::lock_guard lock(m_mutex);
    return m_items.has_value();
}

OCRItemSet& OCRStorage::itemsInUse()
{
    if (!m_items)
        m_items = readFile();
    m_lastUse = Clock::now();
    if (!m_letGoScheduled) {
        m_letGoScheduled = true;
        scheduleLetGo(m_keepTime);
    }
    return *m_items;
}

OCRItemSet OCRStorage::readFile() const
{
    // The file's queue runs its work in order, so the read sees every write
    // queued before it.
    std::promise<OCRItemSet> read;
    m_diskStorageService->load([&read](const OCRDiskStorageService::LoadResult& result) {
        read.set_value(result.isSuccess() ? result.value() : OCRItemSet());
    });
    return read.get_future().get();
}

void OCRStorage::save(const OCRItemSet& items)
{
    const quint64 change = ++m_fileChanges;
    m_fileHoldsItems = false;
    m_diskStorageService->save(items, [weakSelf = weak_from_this(), change](const OCRDiskStorageService::SaveResult& result) {
        const auto self = weakSelf.lock();
        if (!self || !result.isSuccess())
            return;
        std::lock_guard lock(self->m_mutex);
        if (self->m_fileChanges == change)
            self->m_fileHoldsItems = true;
    });
}

void OCRStorage::scheduleLetGo(std::chrono::milliseconds after)
{
    MainQueue::asyncAfter(after, [weakSelf = weak_from_this()] {
        letGoQueue().async([weakSelf] {
            if (const auto self = weakSelf.lock())
                self->letGoIfUnused();
        });
    });
}

void OCRStorage::letGoIfUnused()
{
    std::optional<OCRItemSet> unused;
    {
        std::lock_guard lock(m_mutex);
        const auto idle = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - m_lastUse);
        if (idle < m_keepTime || !m_fileHoldsItems) {
            // Used since, or its only copy: looked at again later.
            scheduleLetGo(idle < m_keepTime ? m_keepTime - idle : m_keepTime);
            return;
        }
        m_letGoScheduled = false;
        unused.swap(m_items);
    }
    unused.reset();
    returnFreedMemoryToSystemInBackground();
}

} // namespace orvel
