/*
 * Binds one store's path and size limit to the platform's functions for reading, replacing and
 * moving files.
 */
#include "OrvelShared/foundation/files/AtomicFile.h"

#include "Platform/core/AsideFile.h"
#include "Platform/core/FileReplacement.h"

namespace orvel {

AtomicFile::Reading AtomicFile::read() const
{
    return readStoreFile(m_path, m_largestSize);
}

Result<void, QString> AtomicFile::write(const QByteArray& content) const
{
    return replaceFileContents(m_path, content);
}

bool AtomicFile::setAside(const QString& reason, LogService& log) const
{
    // The move comes before the logging so that the message can name the new place; an empty path
    // means the move failed, which is logged as well.
    const QString asidePath = moveFileAside(m_path);
    log.error(ErrorValue(asidePath.isEmpty() ? reason + QStringLiteral("; it could not be moved aside")
                                             : reason + QStringLiteral("; it was moved to ") + asidePath),
              {}, true, false);
    return !asidePath.isEmpty();
}

} // namespace orvel
