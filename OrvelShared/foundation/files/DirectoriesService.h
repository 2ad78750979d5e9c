#pragma once

#include "OrvelShared/foundation/files/FileSystemError.h"
#include "Platform/core/Result.h"

#include <QUrl>

namespace orvel {

// The folders in which the system keeps its files. Each operation names the
// folder anew, or fails with the file system's reason.
class DirectoriesService {
public:
    using FolderResult = Result<QUrl, FileSystemError>;

    virtual ~DirectoriesService() = default;

    // The library folder, where the user's captures live.
    virtual FolderResult orvelUserFilesDirectory() const = 0;
    // The folder for files the user does not browse.
    virtual FolderResult orvelInternalDirectory() const = 0;
    // The library folder unless the user chose another.
    virtual FolderResult orvelUserFilesDefaultDirectory() const = 0;
    // The user's Pictures folder.
    virtual FolderResult picturesDirectory() const = 0;
};

} // namespace orvel
