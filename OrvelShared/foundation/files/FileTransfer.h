#pragma once

#include "OrvelShared/foundation/files/FileSystemError.h"
#include "Platform/core/Result.h"

#include <QString>

namespace orvel::FileTransfer {

// Copies the regular file (or the one a link leads to) to the destination
// path, which must not exist yet; pipes, devices and folders are refused. The copy
// is written under a hidden temporary name in the destination folder and then
// renamed into place, so readers of that folder never see half a file, and an
// item that appears at the destination meanwhile is never replaced.
Result<void, FileSystemError> copyFile(const QString& source, const QString& destination);

// Moves the file or folder to the destination path, which must not exist yet.
// Across file systems the item is copied as copyFile() does, then the source
// is removed.
Result<void, FileSystemError> moveItem(const QString& source, const QString& destination);

} // namespace orvel::FileTransfer
