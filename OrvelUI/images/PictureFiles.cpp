/*
 * Reads pictures with the format fixed by the file's suffix, and builds icons from a file and its
 * "@2x" companion through that same read.
 */
#include "OrvelUI/images/PictureFiles.h"

#include <QFileInfo>
#include <QPixmap>

namespace orvel::PictureFiles {

namespace {

QString highDensityCompanion(const QString& path)
{
    const QFileInfo file(path);
    const QString suffix = file.suffix();
    const QString base = suffix.isEmpty() ? path : path.chopped(suffix.size() + 1);
    return base + QStringLiteral("@2x") + (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
}

} // namespace

QByteArray kindNamed(const QString& path)
{
    return QFileInfo(path).suffix().toLower().toLatin1();
}

QImage read(const QString& path)
{
    QImageReader reader(path, kindNamed(path));
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

QIcon icon(const QString& path)
{
    QIcon icon;
    for (const QString& file : {path, highDensityCompanion(path)}) {
        // A missing or unreadable file reads as null and is skipped, so the icon may end up null.
        if (const QImage picture = read(file); !picture.isNull())
            icon.addPixmap(QPixmap::fromImage(picture));
    }
    return icon;
}

} // namespace orvel::PictureFiles
