/*
 * Answers from the entry kept for a path while size and modification time still match, and
 * otherwise calls the reader and stores its result.
 */
#include "app/sharing/RemoteNamesMemo.h"

#include <QFileInfo>

namespace orvel {

QSet<QString> RemoteNamesMemo::names(const QUrl& file, const Read& read)
{
    const QString path = file.toLocalFile();
    const QFileInfo info(path);
    // Taken before the read, so a file changed during it mismatches next time. A missing file
    // counts as -1, an empty one as 0.
    const qint64 size = info.exists() ? info.size() : -1;
    const QDateTime modified = info.lastModified();
    {
        const std::lock_guard lock(m_mutex);
        const auto known = m_entries.constFind(path);
        if (known != m_entries.constEnd() && known->size == size && known->modified == modified)
            return known->names;
    }
    // Read without the lock: another file's names need not wait.
    Entry entry{size, modified, read(file)};
    const std::lock_guard lock(m_mutex);
    m_entries.insert(path, entry);
    return entry.names;
}

} // namespace orvel
