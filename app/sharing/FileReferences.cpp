/*
 * Writes one list of files into the content in three forms, so that different paste targets each
 * find one they read.
 */
#include "app/sharing/FileReferences.h"

#include <QMimeData>

namespace orvel {

void setFileReferences(QMimeData& content, const QList<QUrl>& fileURLs)
{
    content.setUrls(fileURLs);
    QByteArray copiedFiles = QByteArrayLiteral("copy");
    QStringList paths;
    for (const QUrl& url : fileURLs) {
        copiedFiles += '\n' + url.toEncoded();
        paths.append(url.toLocalFile());
    }
    content.setData(QStringLiteral("x-special/gnome-copied-files"), copiedFiles);
    content.setText(paths.join(QLatin1Char('\n')));
}

} // namespace orvel
