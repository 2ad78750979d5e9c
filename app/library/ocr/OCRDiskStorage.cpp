#include "app/library/ocr/OCRDiskStorage.h"

#include "app/library/ocr/IndexFile.h"
#include "app/library/ocr/ProcessQueue.h"

#include <QFile>

#include <thread>

namespace orvel {

namespace {

// How long a read pauses between looks at a file another program writes.
constexpr std::chrono::milliseconds kWriterPause{100};

} // namespace

OCRDiskStorage::OCRDiskStorage(QUrl storageURL, WriterPatience patience)
    : m_storageURL(std::move(storageURL)), m_file(m_storageURL.toLocalFile()), m_patience(patience)
{
}

void OCRDiskStorage::async(std::function<void(OCRDiskStorage&)> work)
{
    const std::lock_guard lock(m_waitingWriteMutex);
    m_waitingWrite.reset();
    enqueue(std::move(work));
}

void OCRDiskStorage::enqueue(std::function<void(OCRDiskStorage&)> work)
{
    processQueue(QStringLiteral("com.orvel.OCRDiskStorage")).async([weakSelf = weak_from_this(), work = std::move(work)] {
        if (const auto self = weakSelf.lock())
            work(*self);
    });
}

void OCRDiskStorage::load(std::function<void(const LoadResult&)> completion)
{
    async([completion = std::move(completion)](OCRDiskStorage& storage) { completion(storage.read()); });
}

void OCRDiskStorage::save(const OCRItemSet& items, std::function<void(const SaveResult&)> completion)
{
    // Every item the index reads is saved, and each save is the whole index:
    // were each to wait with its own items while the disk lags, the sets
    // would differ by an item each and be held whole, one for every change.
    const std::lock_guard lock(m_waitingWriteMutex);
    if (m_waitingWrite) {
        m_waitingWrite->items = items;
        m_waitingWrite->completions.push_back(std::move(completion));
        return;
    }
    m_waitingWrite = std::make_shared<WaitingWrite>(WaitingWrite{items, {}});
    m_waitingWrite->completions.push_back(std::move(completion));
    enqueue([waiting = m_waitingWrite](OCRDiskStorage& storage) { storage.writeWaiting(waiting); });
}

void OCRDiskStorage::writeWaiting(const std::shared_ptr<WaitingWrite>& waiting)
{
    {
        // Begun: later saves make a write of their own.
        const std::lock_guard lock(m_waitingWriteMutex);
        if (m_waitingWrite == waiting)
            m_waitingWrite.reset();
    }
    const SaveResult result = write(waiting->items);
    if (!result.isSuccess() && !m_fileLeftAlone)
        m_logService->error(ErrorValue(result.error()), {}, true, false);
    for (const auto& completion : waiting->completions)
        completion(result);
}

void OCRDiskStorage::remove(std::function<void()> completion)
{
    async([completion = std::move(completion)](OCRDiskStorage& storage) {
        QFile::remove(storage.m_storageURL.toLocalFile());
        storage.sawVersion(IndexFile::versionAt(storage.m_file.path()));
        completion();
    });
}

bool OCRDiskStorage::isChangedElsewhere() const
{
    const std::optional<IndexFile::Version> now = IndexFile::versionAt(m_file.path());
    const std::lock_guard lock(m_versionMutex);
    // A deleted file leaves the items read from it the only ones; a file
    // that a write of the index puts there is the index's own.
    return now && !m_writing && now != m_versionSeen;
}

void OCRDiskStorage::sawVersion(std::optional<IndexFile::Version> version)
{
    const std::lock_guard lock(m_versionMutex);
    m_versionSeen = version;
}

OCRDiskStorage::LoadResult OCRDiskStorage::read()
{
    using Kind = LoadFailure::Kind;
    // A sync or restore tool may be writing the file in place: what is read
    // meanwhile is neither the index nor a broken one, so it is read again
    // once the writing rests.
    const auto deadline = std::chrono::steady_clock::now() + m_patience.longestWait;
    while (true) {
        const IndexFile::Opening opening = IndexFile::open(m_file.path());
        if (std::holds_alternative<IndexFile::Missing>(opening)) {
            m_fileLeftAlone = false;
            sawVersion(std::nullopt);
            return LoadResult::failure({Kind::noIndex, QStringLiteral("There is no text index %1").arg(m_file.path())});
        }
        if (const auto* failure = std::get_if<QString>(&opening))
            return leaveFileAlone(*failure);
        // Read to its end, its texts left there: the program holds only what
        // each item needs besides.
        const auto& file = std::get<std::shared_ptr<const IndexFile>>(opening);
        OCRItemCoding::FileDecoding decoding = OCRItemCoding::decode(file);
        // No index only when nobody is still writing it.
        if (decoding.readWhole && file->isUnchanged() && (decoding.decoded || file->hasRested(m_patience.restTime))) {
            const bool isIndex = decoding.decoded.has_value();
            LoadResult result = decoded(std::move(decoding.decoded));
            // The file read; when it was no index, what its setting aside
            // left: nothing, or itself when it could not be moved.
            sawVersion(isIndex ? std::optional(file->version()) : IndexFile::versionAt(m_file.path()));
            return result;
        }
        if (std::chrono::steady_clock::now() >= deadline)
            return leaveFileAlone(QStringLiteral("another program keeps writing it"));
        std::this_thread::sleep_for(kWriterPause);
    }
}

OCRDiskStorage::LoadResult OCRDiskStorage::decoded(std::optional<OCRItemCoding::Decoded> decoded)
{
    m_fileLeftAlone = false;
    if (!decoded) {
        const QString reason = QStringLiteral("The text index %1 is no list of recognised texts").arg(m_file.path());
        m_file.setAside(reason, *m_logService);
        return LoadResult::failure({LoadFailure::Kind::noIndex, reason});
    }
    if (decoded->skippedEntries > 0)
        m_logService->error(ErrorValue(QStringLiteral("The text index %1 has %2 entries that are no recognised text; they were skipped")
                                           .arg(m_file.path())
                                           .arg(decoded->skippedEntries)),
                            {}, true, false);
    return LoadResult::success(std::move(decoded->items));
}

OCRDiskStorage::LoadResult OCRDiskStorage::leaveFileAlone(const QString& why)
{
    const QString reason = QStringLiteral("The text index %1 cannot be read (%2); it is left unchanged and new texts are kept in memory only")
                               .arg(m_file.path(), why);
    // The texts may well be fine once the file can be read again.
    if (!m_fileLeftAlone)
        m_logService->error(ErrorValue(reason), {}, true, false);
    m_fileLeftAlone = true;
    return LoadResult::failure({LoadFailure::Kind::unreadable, reason});
}

OCRDiskStorage::SaveResult OCRDiskStorage::write(const OCRItemSet& items)
{
    if (m_fileLeftAlone)
        return SaveResult::failure(QStringLiteral("The text index %1 could not be read and is left unchanged")
                                       .arg(m_storageURL.toLocalFile()));
    // A sync or restore tool's new index, renamed over the file or written in
    // place, is read before anything is written over it.
    const std::optional<QByteArray> encoded = isChangedElsewhere() ? std::nullopt : OCRItemCoding::encode(items);
    if (!encoded)
        return SaveResult::failure(QStringLiteral("The text index %1 was changed by another program before its texts could be written again; it is read again")
                                       .arg(m_file.path()));
    {
        const std::lock_guard lock(m_versionMutex);
        m_writing = true;
    }
    const Result<void, QString> written = m_file.write(*encoded);
    const std::optional<IndexFile::Version> version = IndexFile::versionAt(m_file.path());
    {
        const std::lock_guard lock(m_versionMutex);
        m_writing = false;
        if (written)
            m_versionSeen = version;
    }
    if (!written)
        return SaveResult::failure(QStringLiteral("Cannot write the text index %1: %2").arg(m_file.path(), written.error()));
    return SaveResult::success();
}

} // namespace orvel
