#pragma once

#include "Platform/core/Result.h"

#include <QByteArray>
#include <QString>

namespace orvel {

// Replaces a store's file with the content in one step, so that a crash, a
// full disk or any other failure leaves the old file whole: the content goes
// to a new file beside it, readable by the user alone, and is written whole
// and flushed to the disk before it takes the old file's place; on a failure
// it is removed again. The store's own folder is made private first when it
// is missing (see PrivateFolder).
//
// Only a regular file is ever replaced, and what is replaced is checked in
// the step that replaces it, through the open folder, not by a path looked
// at earlier: a pipe, a device, a folder or a socket in the file's place is
// left as it is and the write fails. A symbolic link in the file's place (a
// user's dotfiles) keeps leading where it led: the regular file of the
// user's it leads to is replaced beside itself, keeping its mode, and the
// folder it lies in keeps its mode too. A link leading nowhere, to another
// link, or to anything but such a file, is left alone. The failure names the
// file and the reason.
Result<void, QString> replaceFileContents(const QString& path, const QByteArray& content);

// The same for a file that Orvel keeps in a folder of the user's (the
// desktop's autostart folder): a missing folder is made as above, but one
// that is there keeps its mode.
Result<void, QString> replaceFileContentsInUsersFolder(const QString& path, const QByteArray& content);

// The same for the file of that name in a folder of Orvel's own held open,
// where nothing is followed: a link there is refused as a pipe is, and stays.
// folderPath names the folder in failures.
Result<void, QString> replaceFileContentsAt(int folder, const QString& folderPath, const QString& name,
                                            const QByteArray& content);

} // namespace orvel
