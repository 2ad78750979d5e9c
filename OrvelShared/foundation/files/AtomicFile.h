#pragma once

#include "OrvelShared/foundation/logging/LogService.h"

#include "Platform/core/Result.h"
#include "Platform/core/StoreFile.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace orvel {

// A store's file that is always whole: a write lands beside it and replaces
// it in one step, so a crash leaves the old content or the new one, never a
// part; the file is readable by the user alone. A file that turns out to be
// unreadable is set aside, never deleted.
class AtomicFile {
public:
    // Far more than a store's list holds: a larger file is something else.
    static constexpr qint64 defaultLargestSize = 64 * 1024 * 1024;

    explicit AtomicFile(QString path, qint64 largestSize = defaultLargestSize)
        : m_path(std::move(path)), m_largestSize(largestSize)
    {
    }

    const QString& path() const { return m_path; }

    // What reading the file found: nothing there, its content, or why it
    // cannot be read: the file system's reason, something other than a
    // regular file in its place, or a file larger than the largest size.
    using Reading = StoreFileReading;
    // Never waits on another program or a device, as readStoreFile().
    Reading read() const;
    // Replaces the content, or leaves the old one whole when the new one
    // cannot be written whole (a full disk); the failure names the file and
    // the system's reason.
    Result<void, QString> write(const QByteArray& content) const;
    // Moves the file aside (beside it, ".corrupt-" and the time) and logs the
    // reason with where it went; false when it could not be moved.
    bool setAside(const QString& reason, LogService& log) const;

private:
    const QString m_path;
    const qint64 m_largestSize;
};

} // namespace orvel
