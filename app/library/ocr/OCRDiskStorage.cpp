#include "app/library/ocr/OCRDiskStorage.h"

#include "app/library/ocr/ProcessQueue.h"

#include "Platform/core/AsideFile.h"

#include <QFile>
#include <QSaveFile>

namespace orvel {

OCRDiskStorage::OCRDiskStorage(QUrl storageURL) : m_storageURL(std::move(storageURL)) {}

void OCRDiskStorage::async(std::function<void(OCRDiskStorage&)> work)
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
    async([items, completion = std::move(completion)](OCRDiskStorage& storage) {
        const SaveResult result = storage.write(items);
        if (!result.isSuccess() && !storage.m_fileLeftAlone)
            storage.m_logService->error(ErrorValue(result.error()), {}, true, false);
        completion(result);
    });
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
    QFile file(m_storageURL.toLocalFile());
    if (!file.exists())
        return LoadResult::failure(QStringLiteral("There is no text index %1").arg(file.fileName()));
    const bool opened = file.open(QIODevice::ReadOnly);
    const QByteArray data = opened ? file.readAll() : QByteArray();
    if (!opened || file.error() != QFileDevice::NoError) {
        const QString reason = QStringLiteral("The text index %1 cannot be read (%2); it is left unchanged and new texts are kept in memory only")
                                   .arg(file.fileName(), file.errorString());
        // The texts may well be fine once the file can be read again.
        if (!m_fileLeftAlone)
            m_logService->error(ErrorValue(reason), {}, true, false);
        m_fileLeftAlone = true;
        return LoadResult::failure(reason);
    }
    file.close();
    std::optional<OCRItemCoding::Decoded> decoded = OCRItemCoding::decode(data);
    if (!decoded) {
        const QString reason = QStringLiteral("The text index %1 is no list of recognised texts").arg(file.fileName());
        setAside(reason);
        return LoadResult::failure(reason);
    }
    if (decoded->skippedEntries > 0)
        m_logService->error(ErrorValue(QStringLiteral("The text index %1 has %2 entries that are no recognised text; they were skipped")
                                           .arg(file.fileName())
                                           .arg(decoded->skippedEntries)),
                            {}, true, false);
    return LoadResult::success(std::move(decoded->items));
}

OCRDiskStorage::SaveResult OCRDiskStorage::write(const OCRItemSet& items) const
{
    if (m_fileLeftAlone)
        return SaveResult::failure(QStringLiteral("The text index %1 could not be read and is left unchanged")
                                       .arg(m_storageURL.toLocalFile()));
    QSaveFile file(m_storageURL.toLocalFile());
    if (!file.open(QIODevice::WriteOnly))
        return SaveResult::failure(writeFailure(file));
    // Set on the temporary file, so the texts are never readable by others.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(OCRItemCoding::encode(items));
    if (!file.commit())
        return SaveResult::failure(writeFailure(file));
    return SaveResult::success();
}

QString OCRDiskStorage::writeFailure(const QSaveFile& file) const
{
    return QStringLiteral("Cannot write the text index %1: %2").arg(m_storageURL.toLocalFile(), file.errorString());
}

void OCRDiskStorage::setAside(const QString& reason)
{
    const QString asidePath = moveFileAside(m_storageURL.toLocalFile());
    m_logService->error(ErrorValue(asidePath.isEmpty() ? reason + QStringLiteral("; it could not be moved aside")
                                                       : reason + QStringLiteral("; it was moved to ") + asidePath),
                        {}, true, false);
}

} // namespace orvel
