#include "app/library/ocr/OCRDiskStorage.h"

#include "app/library/ocr/MappedIndexFile.h"
#include "app/library/ocr/ProcessQueue.h"

#include <QFile>

namespace orvel {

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
    // Mapped rather than read: the texts stay in the file, and the program
    // holds only what each item needs besides.
    const MappedIndexFile::Opening opening = MappedIndexFile::open(m_file.path());
    if (std::holds_alternative<MappedIndexFile::Missing>(opening))
        return LoadResult::failure(QStringLiteral("There is no text index %1").arg(m_file.path()));
    if (const auto* failure = std::get_if<QString>(&opening)) {
        const QString reason = QStringLiteral("The text index %1 cannot be read (%2); it is left unchanged and new texts are kept in memory only")
                                   .arg(m_file.path(), *failure);
        // The texts may well be fine once the file can be read again.
        if (!m_fileLeftAlone)
            m_logService->error(ErrorValue(reason), {}, true, false);
        m_fileLeftAlone = true;
        return LoadResult::failure(reason);
    }
    const auto& file = std::get<std::shared_ptr<const MappedIndexFile>>(opening);
    std::optional<OCRItemCoding::Decoded> decoded = OCRItemCoding::decode(file->bytes(), file);
    file->letGoOfPages();
    if (!decoded) {
        const QString reason = QStringLiteral("The text index %1 is no list of recognised texts").arg(m_file.path());
        m_file.setAside(reason, *m_logService);
        return LoadResult::failure(reason);
    }
    if (decoded->skippedEntries > 0)
        m_logService->error(ErrorValue(QStringLiteral("The text index %1 has %2 entries that are no recognised text; they were skipped")
                                           .arg(m_file.path())
                                           .arg(decoded->skippedEntries)),
                            {}, true, false);
    return LoadResult::success(std::move(decoded->items));
}

OCRDiskStorage::SaveResult OCRDiskStorage::write(const OCRItemSet& items) const
{
    if (m_fileLeftAlone)
        return SaveResult::failure(QStringLiteral("The text index %1 could not be read and is left unchanged")
                                       .arg(m_storageURL.toLocalFile()));
    const Result<void, QString> written = m_file.write(OCRItemCoding::encode(items));
    if (!written)
        return SaveResult::failure(QStringLiteral("Cannot write the text index %1: %2").arg(m_file.path(), written.error()));
    return SaveResult::success();
}

} // namespace orvel
