#pragma once

#include "OrvelShared/foundation/files/FileSystemError.h"
#include "Platform/core/Result.h"

#include <QString>
#include <QUrl>

#include <optional>

namespace orvel {

// The system's one temporary folder: fresh unique names and URLs in it, moving
// an item into it, and emptying it.
class TempFilesService {
public:
    virtual ~TempFilesService() = default;

    virtual QUrl temporaryFolderURL() const = 0;
    // A new random UUID in upper case, on every call.
    virtual QString temporaryFileName() const = 0;
    // A new UUID, a dot and the suffix.
    virtual QString temporaryFileName(const QString& fileSuffix) const = 0;
    // A fresh name with the suffix, directly inside the folder; absent when
    // the suffix would lead out of the folder (a "/" in it).
    virtual std::optional<QUrl> temporaryURLWithSuffix(const QString& fileSuffix) const = 0;
    // The name directly inside the folder; absent for a name that is not a
    // plain file name ("", ".", ".." or holding a "/").
    virtual std::optional<QUrl> temporaryURLForFileName(const QString& fileName) const = 0;
    // Moves the file or folder into the temporary folder under its own name;
    // fails, moving nothing, when an item of that name is there already.
    virtual Result<void, FileSystemError> moveToTemporaryFolder(const QUrl& url) const = 0;
    // Removes everything inside the folder, which stays. An item that can't be
    // removed is reported by a printed line; the rest is still removed.
    virtual void cleanTemporaryFolder() const = 0;
};

} // namespace orvel
