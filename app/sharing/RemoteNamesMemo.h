#pragma once

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>
#include <QUrl>

#include <functional>
#include <mutex>

namespace orvel {

// The names on the service of the library's files, kept by path with the
// size and modification time they were read at: a file is read for them
// again only once it changed. Any thread.
class RemoteNamesMemo {
public:
    using Read = std::function<QSet<QString>(const QUrl& file)>;

    // The file's names, read with read when they are not known for it as it is now.
    QSet<QString> names(const QUrl& file, const Read& read);

private:
    struct Entry {
        qint64 size = -1;
        QDateTime modified;
        QSet<QString> names;
    };

    std::mutex m_mutex;
    QHash<QString, Entry> m_entries;
};

} // namespace orvel
