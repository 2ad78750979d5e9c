#pragma once

#include "OrvelShared/foundation/files/AtomicFile.h"
#include "OrvelShared/foundation/logging/LogService.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace orvel {

// The files on the cloud service, by their names there, whose withdrawal was
// asked for but not seen answered: a compact JSON array of {"key": <name>}
// in a file of its own, so that a later run can ask again. It holds nothing
// else, the account key least of all. Without a file it remembers for this
// run only. The file is read at the first use and rewritten whole at each
// change; any thread, so the caller keeps it off the main thread.
class UnwithdrawnUploads {
public:
    // The file's path, or none when there is no place for it.
    using FilePath = std::function<std::optional<QString>()>;

    explicit UnwithdrawnUploads(FilePath filePath = {}, std::shared_ptr<LogService> log = {});

    // "unwithdrawn_uploads.json" in the internal folder; none when that
    // folder cannot be had.
    static std::optional<QString> internalFilePath();

    void remember(const QString& remoteName);
    void forget(const QString& remoteName);
    QStringList remoteNames();

    static QByteArray encode(const QStringList& remoteNames);
    // None when the content is no such list.
    static std::optional<QStringList> decode(const QByteArray& content);

private:
    // With the lock held.
    void load();
    void save();

    FilePath m_filePath;
    const std::shared_ptr<LogService> m_log;
    std::mutex m_mutex;
    bool m_loaded = false;
    std::optional<AtomicFile> m_file;
    QStringList m_remoteNames;
};

} // namespace orvel
