#pragma once

#include <QString>

namespace orvel {

// A failed operation on the file system, described for people: what was
// attempted and the system's reason ("Can't create "/a/b": Permission denied").
struct FileSystemError {
    QString description;

    // The failure of the action with the given errno value.
    static FileSystemError fromErrno(int errorNumber, const QString& action);

    QString localizedDescription() const { return description; }

    bool operator==(const FileSystemError&) const = default;
};

} // namespace orvel
