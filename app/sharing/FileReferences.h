#pragma once

#include <QList>
#include <QUrl>

class QMimeData;

namespace orvel {

// Puts files into clipboard or drag content as the desktop takes them: file
// managers paste or drop the files themselves (text/uri-list and GNOME's
// copied-files type), text fields get their paths, one per line.
void setFileReferences(QMimeData& content, const QList<QUrl>& fileURLs);

} // namespace orvel
