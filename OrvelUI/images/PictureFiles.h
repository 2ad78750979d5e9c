#pragma once

#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QString>

#include <utility>

// Qt's picture reader, left to guess a file's kind, loads every image plugin
// installed to ask each one whether it knows the file, even when the file's
// name has already said "png": a dozen libraries (TIFF, WebP, MNG and what
// they need) that then stay loaded to the end of the process, megabytes of
// memory for pictures that were PNG all along. QIcon and QPixmap read files
// that way. These read a picture as the kind its name gives.
namespace orvel::PictureFiles {

// The picture in the file, read as the kind its name gives (for ":/x/y.png",
// PNG). Empty when it can't be read that way.
QImage read(const QString& path);

// The icon QIcon(path) makes of a picture file, with its high-density
// companion ("y@2x.png") where there is one, read as the kind their names
// give.
QIcon icon(const QString& path);

// The kind of picture the file's name gives ("png" for "y.PNG"); empty for
// a name without one.
QByteArray kindNamed(const QString& path);

// Runs read with a reader of the file that takes the picture's kind from the
// file's name. When that gives nothing (a name without a kind, or with the
// wrong one), read runs once more with a reader that guesses the kind. For
// files that come from outside, which are mostly what their names say.
template <typename Read>
auto readTrustingName(const QString& path, Read read) -> decltype(read(std::declval<QImageReader&>()))
{
    {
        QImageReader named(path, kindNamed(path));
        named.setAutoDetectImageFormat(false);
        if (auto picture = read(named))
            return picture;
    }
    QImageReader guessing(path);
    return read(guessing);
}

} // namespace orvel::PictureFiles
