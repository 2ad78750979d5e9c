#pragma once

#include "OrvelShared/foundation/files/FileSystemError.h"
#include "OrvelShared/foundation/files/OwnFolder.h"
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

// As copyFile, into a folder of Orvel's own held open, under the name: the
// copy is written and put in place through the folder's descriptor, so it
// lands in that folder whatever its path has come to lead to meanwhile.
Result<void, FileSystemError> copyFileInto(const QString& source, const OwnFolder& folder, const QString& name);

// Moves the file of that name from one folder of Orvel's own held open to
// another, under the destination name, never over an item there, through
// the folders' descriptors (across file systems copied as copyFileInto does,
// then removed). Only a regular file of Orvel's own is moved: a link, a
// pipe, or a file with other links (the same file as one of the user's
// elsewhere) is refused and stays where it is.
Result<void, FileSystemError> moveFileBetween(const OwnFolder& from, const QString& name, const OwnFolder& to,
                                              const QString& destination);

} // namespace orvel::FileTransfer
