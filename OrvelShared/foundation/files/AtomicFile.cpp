#include "OrvelShared/foundation/files/AtomicFile.h"

#include "Platform/core/AsideFile.h"
#include "Platform/core/PrivateFolder.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace orvel {

AtomicFile::Reading AtomicFile::read() const
{
    QFile file(m_path);
    if (!file.exists())
        return {};
    Reading reading{true, {}, std::nullopt};
    if (file.open(QIODevice::ReadOnly))
        reading.content = file.readAll();
    if (!file.isOpen() || file.error() != QFileDevice::NoError)
        reading.failure = file.errorString();
    return reading;
}

Result<void, QString> AtomicFile::write(const QByteArray& content) const
{
    // The first write may come before anything else made the store's folder.
    if (const Result<void, QString> folder = PrivateFolder::make(QFileInfo(m_path).absolutePath()); !folder)
        return folder;
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return Result<void, QString>::failure(file.errorString());
    // Set on the temporary file, so the content is never readable by others.
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return Result<void, QString>::failure(QStringLiteral("it cannot be made private: ") + file.errorString());
    file.write(content);
    if (!file.commit())
        return Result<void, QString>::failure(file.errorString());
    return Result<void, QString>::success();
}

bool AtomicFile::setAside(const QString& reason, LogService& log) const
{
    const QString asidePath = moveFileAside(m_path);
    log.error(ErrorValue(asidePath.isEmpty() ? reason + QStringLiteral("; it could not be moved aside")
                                             : reason + QStringLiteral("; it was moved to ") + asidePath),
              {}, true, false);
    return !asidePath.isEmpty();
}

} // namespace orvel
