#pragma once

#include <QString>

class QFileDevice;

namespace orvel {

// A failed operation on the file system: what was attempted and the system's
// reason ("Can't create "/a/b": Permission denied") for the log, and the
// kind of failure, so that people read a full disk, a read-only disk or a
// refused permission as such.
struct FileSystemError {
    enum class Kind { other, diskFull, readOnly, permissionDenied };

    QString description;
    Kind kind = Kind::other;
    // What was attempted, without the reason ("Can't create "/a/b"").
    QString action{};

    // The failure of the action with the given errno value (of the failed
    // call, a rename's or a copy's included).
    static FileSystemError fromErrno(int errorNumber, const QString& action);
    // The failure of the action on the file, from the error it reports.
    static FileSystemError fromFile(const QFileDevice& file, const QString& action);

    // The action and, for a full disk, a read-only disk or a refused
    // permission, the plain words for it; else the system's reason.
    QString localizedDescription() const;
    // The reason alone, worded as localizedDescription() words it.
    QString localizedReason() const;

    bool operator==(const FileSystemError&) const = default;
};

} // namespace orvel
