#pragma once

#include "app/library/ocr/IndexFile.h"
#include "app/library/ocr/OCRDiskStorageService.h"

#include "OrvelShared/foundation/files/AtomicFile.h"
#include "OrvelShared/foundation/logging/LogService.h"
#include "Platform/container/ServiceContainer.h"

#include <QUrl>

#include <chrono>
#include <memory>
#include <mutex>
#include <vector>

namespace orvel {

// How long a reading of the text index waits for another program writing
// the file in place.
struct IndexWriterPatience {
    // A writer that pauses longer than this in the middle of the file is
    // taken for one that has finished.
    std::chrono::milliseconds restTime{500};
    // A file still being written after this is left alone as unreadable.
    std::chrono::milliseconds longestWait{5000};
};

// The OCR index as one JSON file, read and written one operation at a time,
// in order, on the "com.orvel.OCRDiskStorage" queue. The items it reads leave
// their texts in the file, which stays open while they are held. Writes replace the file
// in one step and leave it readable by the user alone; a failed write is
// reported. Saves made while a write waits for the queue join it: the one
// write stores the latest items, so a disk slower than the changes holds one
// set of items waiting, not one for each change. A file that is no index is set aside beside it, time-stamped, and
// reported, so that nothing is thrown away unseen; entries that are no
// recognised text are skipped and reported, the others load. A file another
// program is writing in place is read once it rests. A file that exists but
// cannot be read (nor one that never rests) is reported and not written over
// until it reads again. A write whose texts left in the file can no longer
// be read from it fails rather than write them empty, and so does one over a
// file that another program put in its place or changed since it was last
// read or written here: its texts are to be read first. Work queued when the
// storage goes away is dropped and its completion never runs.
class OCRDiskStorage final : public OCRDiskStorageService, public std::enable_shared_from_this<OCRDiskStorage> {
public:
    using WriterPatience = IndexWriterPatience;

    explicit OCRDiskStorage(QUrl storageURL, WriterPatience patience = {});

    const QUrl& storageURL() const { return m_storageURL; }

    void load(std::function<void(const LoadResult&)> completion) override;
    void save(const OCRItemSet& items, std::function<void(const SaveResult&)> completion) override;
    void remove(std::function<void()> completion) override;
    bool isChangedElsewhere() const override;

private:
    // The items of a write not begun yet, and the completions of the saves
    // that joined it.
    struct WaitingWrite {
        OCRItemSet items;
        std::vector<std::function<void(const SaveResult&)>> completions;
    };

    // Queues work that later saves must not overtake.
    void async(std::function<void(OCRDiskStorage&)> work);
    // Queues work as it is, with m_waitingWriteMutex held so that the queue's
    // order is the order of the calls.
    void enqueue(std::function<void(OCRDiskStorage&)> work);
    void writeWaiting(const std::shared_ptr<WaitingWrite>& waiting);
    LoadResult read();
    LoadResult decoded(std::optional<OCRItemCoding::Decoded> decoded);
    LoadResult leaveFileAlone(const QString& why);
    SaveResult write(const OCRItemSet& items);
    // Notes the version of the file last read or written here; nothing
    // when there was none.
    void sawVersion(std::optional<IndexFile::Version> version);

    const QUrl m_storageURL;
    const AtomicFile m_file;
    const WriterPatience m_patience;
    // Set while the file is there but could not be read; used on the queue only.
    bool m_fileLeftAlone = false;
    std::mutex m_waitingWriteMutex;
    // The last work queued when it is a write not begun yet: a save joins it.
    std::shared_ptr<WaitingWrite> m_waitingWrite;
    mutable std::mutex m_versionMutex;
    // The file as last read or written here, none when there was none.
    std::optional<IndexFile::Version> m_versionSeen;
    // Set while a write replaces the file: the file it puts there is its own.
    bool m_writing = false;
    // Resolved with the storage: its queue may still report a failed write
    // after the services were taken down at the end.
    const Injected<LogService> m_logService{QStringLiteral("logService")};
};

} // namespace orvel
