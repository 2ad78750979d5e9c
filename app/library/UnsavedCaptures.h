#pragma once

#include "OrvelShared/foundation/files/DirectoriesService.h"
#include "OrvelShared/foundation/files/FileSystemError.h"
#include "Platform/core/Result.h"

#include <QByteArray>
#include <QUrl>

namespace orvel {

// Where a capture goes that the library folder refused (a folder made
// read-only, a full disk): the folder "Unsaved Captures" in the program's own
// folder, so that the capture is not lost and the person can be told where
// it is. Like the library, it never replaces a file. Any thread.
class UnsavedCaptures {
public:
    static constexpr const char* folderName = "Unsaved Captures";

    explicit UnsavedCaptures(const DirectoriesService& directories) : m_directories(directories) {}

    // The capture's bytes under the free form of its name, or why they could not be kept either.
    Result<QUrl, FileSystemError> keep(const QByteArray& data, const QString& fileName) const;
    // The capture's file, moved there: a full disk needs no room for a copy.
    Result<QUrl, FileSystemError> keepFile(const QUrl& file, const QString& fileName) const;

private:
    Result<QUrl, FileSystemError> folder() const;

    const DirectoriesService& m_directories;
};

} // namespace orvel
