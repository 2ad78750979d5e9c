#pragma once

#include "Platform/core/Result.h"

#include <QByteArray>
#include <QString>

namespace orvel {

// Replaces a store's file with the content in one step, so that a crash, a
// full disk or any other failure leaves the old file whole: the content goes
// to a new file beside it, readable by the user alone, and is written whole
// and flushed to the disk before that file is renamed over the old one; on a
// failure it is removed again. The folder is made private first when it is
// missing. A symbolic link keeps leading where it led. The failure names the
// file and the system's reason.
Result<void, QString> replaceFileContents(const QString& path, const QByteArray& content);

} // namespace orvel
