#pragma once

#include "app/library/ocr/OCRDiskStorageService.h"
#include "app/library/ocr/OCRStorageService.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace orvel {

// When the text index's items were last used, and when to look whether they may go.
struct OCRStorageTiming {
    using Clock = std::chrono::steady_clock;

    std::function<Clock::time_point()> now = &Clock::now;
    // Runs the work after the delay, on any thread.
    std::function<void(std::chrono::milliseconds, std::function<void()>)> after = &runOnMainQueueAfter;

    static void runOnMainQueueAfter(std::chrono::milliseconds delay, std::function<void()> work);
};

// The recognised texts over the index file. The file's items are read when
// first asked for and kept while in use; once unused for the keep time, and
// only while the file holds every one of them (its last write succeeded and
// it was not deleted since), they are let go of and read again at the next
// use. Every change writes the whole set back; a failed write keeps the items
// in memory until a later write succeeds. When another program has changed
// the file since, in place or by renaming another over it, its items are
// read again before the next use or write: those it no longer holds are
// dropped, so that their captures are read again, only the texts recognised
// since the file was read are kept over its own, and no text is written back
// without its content. A file that cannot be read is looked at again after
// the keep time.
class OCRStorage final : public OCRStorageService, public std::enable_shared_from_this<OCRStorage> {
public:
    using Clock = OCRStorageTiming::Clock;
    using Timing = OCRStorageTiming;

    static constexpr std::chrono::milliseconds defaultKeepTime{30'000};

    explicit OCRStorage(std::shared_ptr<OCRDiskStorageService> diskStorageService,
                        std::chrono::milliseconds keepTime = defaultKeepTime, Timing timing = {});

    OCRItemSet items() override;
    void update(const OCRItem& item) override;
    void remove(const std::function<bool(const OCRItem&)>& predicate) override;
    void removeFile(std::function<void()> completion) override;
    void onItemsReadAgain(std::function<void()> handler) override;

    // Whether the items are in memory now.
    bool holdsItems() const;

private:
    // The items in memory, read from the file first if need be; the caller
    // holds m_mutex.
    OCRItemSet& itemsInUse();
    // The file's items, or nothing when it cannot be read now; the caller
    // holds m_mutex.
    std::optional<OCRItemSet> readFile();
    // Whether the file is to be read again into the items in memory: some
    // of their texts can no longer be read, or the file could not be read.
    bool needsReadingAgain() const;
    // Whether another program changed the file or put another in its place
    // since the items were read or written.
    bool isFileChangedElsewhere() const;
    // Reads the file again into the items in memory; the caller holds m_mutex.
    void readAgain();
    void itemsWereReadAgain() const;
    void save(const OCRItemSet& items);
    void scheduleLetGo(std::chrono::milliseconds after);
    void letGoIfUnused();

    const std::shared_ptr<OCRDiskStorageService> m_diskStorageService;
    const std::chrono::milliseconds m_keepTime;
    const Timing m_timing;
    mutable std::mutex m_mutex;
    std::optional<OCRItemSet> m_items;
    Clock::time_point m_lastUse;
    bool m_letGoScheduled = false;
    bool m_readBefore = false;
    // The last reading found a file that could not be read, at that time.
    bool m_fileUnread = false;
    Clock::time_point m_lastReading;
    std::function<void()> m_itemsReadAgain;
    // Each change of the file (a save, its deletion) counts; the file holds
    // the items in memory once the last one counted was a write that
    // succeeded. Writes report on the file's queue without the lock, which a
    // reading of the file holds while it waits for that queue.
    quint64 m_fileChanges = 0;
    std::atomic<quint64> m_lastChangeWritten = 0;
};

} // namespace orvel
