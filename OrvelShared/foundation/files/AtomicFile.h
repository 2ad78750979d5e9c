#pragma once

#include "OrvelShared/foundation/logging/LogService.h"

#include "Platform/core/Result.h"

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
    explicit AtomicFile(QString path) : m_path(std::move(path)) {}

    const QString& path() const { return m_path; }

    // What reading the file found: nothing there, its content, or the file
    // system's reason why it cannot be read.
    struct Reading {
        bool exists = false;
        QByteArray content;
        std::optional<QString> failure;
    };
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
};

} // namespace orvel
