#include "app/library/ocr/OCRDiskStorage.h"

#include "app/library/ocr/ProcessQueue.h"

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
    async([items, completion = std::move(completion)](OCRDiskStorage& storage) { completion(storage.write(items)); });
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
    if (!file.open(QIODevice::ReadOnly))
        return LoadResult::failure(file.errorString());
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return LoadResult::failure(file.errorString());
    file.close();
    std::optional<OCRItemSet> items = OCRItemCoding::decode(data);
    if (!items) {
        const QString reason = QStringLiteral("The text index %1 is no list of recognised texts").arg(file.fileName());
        setAside(reason);
        return LoadResult::failure(reason);
    }
    return LoadResult::success(std::move(*items));
}

OCRDiskStorage::SaveResult OCRDiskStorage::write(const OCRItemSet& items) const
{
    QSaveFile file(m_storageURL.toLocalFile());
    if (!file.open(QIODevice::WriteOnly))
        return SaveResult::failure(file.errorString());
    // Set on the temporary file, so the texts are never readable by others.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(OCRItemCoding::encode(items));
    if (!file.commit())
        return SaveResult::failure(file.errorString());
    return SaveResult::success();
}

void OCRDiskStorage::setAside(const QString& reason)
{
    const QString path = m_storageURL.toLocalFile();
    const QString asidePath = path + QStringLiteral(".corrupt");
    QFile::remove(asidePath);
    const bool movedAside = QFile::rename(path, asidePath);
    m_logService->error(ErrorValue(movedAside ? reason + QStringLiteral("; it was moved to ") + asidePath
                                              : reason + QStringLiteral("; it could not be moved aside")),
                        {}, true, false);
}

} // namespace orvel
