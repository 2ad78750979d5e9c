#include "app/library/ocr/OCRDiskStorage.h"

#include "app/library/ocr/IndexFile.h"
#include "app/library/ocr/ProcessQueue.h"

#include <QFile>

#include <thread>

namespace orvel {

namespace {

// How long a read waits for another program writing the file to finish, and
// how long it pauses between looks.
constexpr std::chrono::seconds kLongestWaitForWriter{5};
constexpr std::chrono::milliseconds kWriterPause{100};

} // namespace

OCRDiskStorage::OCRDiskStorage(QUrl storageURL) : m_storageURL(std::move(storageURL)), m_file(m_storageURL.toLocalFile()) {}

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
        completion();
    });
}

OCRDiskStorage::LoadResult OCRDiskStorage::read()
{
    using Kind = LoadFailure::Kind;
    // A sync or restore tool may be writing the file in place: what is read
    // meanwhile is neither the index nor a broken one, so it is read again
    // once the writing rests.
    const auto deadline = std::chrono::steady_clock::now() + kLongestWaitForWriter;
    while (true) {
        const IndexFile::Opening opening = IndexFile::open(m_file.path());
        if (std::holds_alternative<IndexFile::Missing>(opening)) {
            m_fileLeftAlone = false;
            return LoadResult::failure({Kind::noIndex, QStringLiteral("There is no text index %1").arg(m_file.path())});
        }
        if (const auto* failure = std::get_if<QString>(&opening))
            return leaveFileAlone(*failure);
        // Read to its end, its texts left there: the program holds only what
        // each item needs besides.
        const auto& file = std::get<std::shared_ptr<const IndexFile>>(opening);
        OCRItemCoding::FileDecoding decoding = OCRItemCoding::decode(file);
        // No index only when nobody is still writing it.
        if (decoding.readWhole && file->isUnchanged() && (decoding.decoded || file->hasRested()))
            return decoded(std::move(decoding.decoded));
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

OCRDiskStorage::SaveResult OCRDiskStorage::write(const OCRItemSet& items) const
{
    if (m_fileLeftAlone)
        return SaveResult::failure(QStringLiteral("The text index %1 could not be read and is left unchanged")
                                       .arg(m_storageURL.toLocalFile()));
    const std::optional<QByteArray> encoded = OCRItemCoding::encode(items);
    if (!encoded)
        return SaveResult::failure(QStringLiteral("The text index %1 was changed by another program before its texts could be written again; it is read again")
                                       .arg(m_file.path()));
    const Result<void, QString> written = m_file.write(*encoded);
    if (!written)
        return SaveResult::failure(QStringLiteral("Cannot write the text index %1: %2").arg(m_file.path(), written.error()));
    return SaveResult::success();
}

} // namespace orvel
