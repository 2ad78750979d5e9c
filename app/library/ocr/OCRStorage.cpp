#include "app/library/ocr/OCRStorage.h"

#include "app/library/ocr/ProcessQueue.h"

#include "Platform/dispatch/MainQueue.h"
#include "Platform/memory/FreedMemory.h"

#include <algorithm>
#include <future>
#include <vector>

namespace orvel {

namespace {

SerialQueue& letGoQueue()
{
    return processQueue(QStringLiteral("com.orvel.OCRStorage"), QueuePriority::background);
}

// Tells whether a text can be read: kept in memory, or left in a file that
// has not changed since, which is looked at once.
std::function<bool(const RecognizedText&)> readableTexts()
{
    return [files = std::vector<std::pair<const IndexFile*, bool>>()](const RecognizedText& text) mutable {
        const IndexFile* file = text.file().get();
        if (!file)
            return true;
        const auto known = std::find_if(files.begin(), files.end(), [file](const auto& entry) { return entry.first == file; });
        if (known != files.end())
            return known->second;
        files.emplace_back(file, file->isUnchanged());
        return files.back().second;
    };
}

bool textsReadable(const OCRItemSet& items)
{
    const auto isReadable = readableTexts();
    return std::all_of(items.begin(), items.end(), [&](const OCRItem& item) { return isReadable(item.recognizedText); });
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
        // Queued under the lock, so that no save of these items overtakes it.
        self->m_diskStorageService->remove(std::move(completion));
    });
}

void OCRStorage::onItemsReadAgain(std::function<void()> handler)
{
    std::lock_guard lock(m_mutex);
    m_itemsReadAgain = std::move(handler);
}

bool OCRStorage::holdsItems() const
{
    std::lock_guard lock(m_mutex);
    return m_items.has_value();
}

OCRItemSet& OCRStorage::itemsInUse()
{
    if (!m_items) {
        m_items = readFile().value_or(OCRItemSet());
        // A file that cannot be read now is read again later, into these.
        if (std::exchange(m_readBefore, true) && !m_fileUnread)
            itemsWereReadAgain();
    } else if (needsReadingAgain()) {
        readAgain();
    }
    m_lastUse = m_timing.now();
    if (!m_letGoScheduled) {
        m_letGoScheduled = true;
        scheduleLetGo(m_keepTime);
    }
    return *m_items;
}

std::optional<OCRItemSet> OCRStorage::readFile()
{
    // The file's queue runs its work in order, so the read sees every write
    // queued before it.
    std::promise<OCRDiskStorageService::LoadResult> read;
    m_diskStorageService->load([&read](const OCRDiskStorageService::LoadResult& result) { read.set_value(result); });
    const OCRDiskStorageService::LoadResult result = read.get_future().get();
    m_lastReading = m_timing.now();
    m_fileUnread = !result && result.error().kind == OCRDiskStorageService::LoadFailure::Kind::unreadable;
    if (m_fileUnread)
        return std::nullopt;
    return result ? result.value() : OCRItemSet();
}

bool OCRStorage::needsReadingAgain() const
{
    // A file that could not be read waits its turn: reading it may take the
    // time another program takes to stop writing it.
    if (m_fileUnread)
        return m_timing.now() - m_lastReading >= m_keepTime;
    return isFileChangedElsewhere();
}

bool OCRStorage::isFileChangedElsewhere() const
{
    // Changed in place, texts left there may be gone; replaced by a rename,
    // the texts left in the file of before read as they were, but are no
    // longer the index's.
    return !textsReadable(*m_items) || m_diskStorageService->isChangedElsewhere();
}

void OCRStorage::readAgain()
{
    const std::optional<OCRItemSet> read = readFile();
    if (!read)
        return;
    // The texts held in memory win, those recognised since the file was
    // read; the others are the file's now, and those it no longer holds
    // are gone.
    OCRItemSet items = *read;
    for (const OCRItem& item : *m_items) {
        if (!item.recognizedText.file()) {
            items.remove(item);
            items.insert(item);
        }
    }
    m_items = std::move(items);
    // Written whole from what could be read, so that the items no longer
    // depend on a file another program writes.
    save(*m_items);
    itemsWereReadAgain();
}

void OCRStorage::itemsWereReadAgain() const
{
    if (m_itemsReadAgain)
        m_itemsReadAgain();
}

void OCRStorage::save(const OCRItemSet& items)
{
    const quint64 change = ++m_fileChanges;
    m_diskStorageService->save(items, [weakSelf = weak_from_this(), change](const OCRDiskStorageService::SaveResult& result) {
        const auto self = weakSelf.lock();
        if (!self)
            return;
        if (result.isSuccess()) {
            self->m_lastChangeWritten = change;
            return;
        }
        // A write fails when texts left in the file can no longer be read,
        // or another program put a new index in its place: the file is read
        // again at once, not at the items' next use.
        letGoQueue().async([weakSelf] {
            const auto self = weakSelf.lock();
            if (!self)
                return;
            std::lock_guard lock(self->m_mutex);
            if (self->m_items && !self->m_fileUnread && self->isFileChangedElsewhere())
                self->readAgain();
        });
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
        if (idle < m_keepTime || m_lastChangeWritten != m_fileChanges) {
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
