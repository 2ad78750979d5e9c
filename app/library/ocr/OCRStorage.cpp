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

void OCRStorageTiming::runOnMainQueueAfter(std::chrono::milliseconds delay, std::function<void()> work)
{
    MainQueue::asyncAfter(delay, std::move(work));
}

OCRStorage::OCRStorage(std::shared_ptr<OCRDiskStorageService> diskStorageService, std::chrono::milliseconds keepTime,
                       Timing timing)
    : m_diskStorageService(std::move(diskStorageService)), m_keepTime(keepTime), m_timing(std::move(timing))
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

void OCRStorage::removeFile(std::function<void()> completion)
{
    // Reading the items in may wait for the disk, so never on the caller's thread.
    letGoQueue().async([weakSelf = weak_from_this(), completion = std::move(completion)]() mutable {
        const auto self = weakSelf.lock();
        if (!self)
            return;
        std::lock_guard lock(self->m_mutex);
        // Items let go of are read in before their file goes: from now on
        // memory holds their only copy, which the next change writes whole.
        self->itemsInUse();
        ++self->m_fileChanges;
        self->m_fileHoldsItems = false;
        // Queued under the lock, so that no save of these items overtakes it.
        self->m_diskStorageService->remove(std::move(completion));
    });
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
    m_lastUse = m_timing.now();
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
    m_timing.after(after, [weakSelf = weak_from_this()] {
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
        const auto idle = std::chrono::duration_cast<std::chrono::milliseconds>(m_timing.now() - m_lastUse);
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
