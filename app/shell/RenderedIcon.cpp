/*
 * Builds each icon by adding every picture found in a resource folder to one QIcon. The tray's
 * pictures are raw pixels copied straight into images, the others are read by PictureFiles.
 */
#include "app/shell/RenderedIcon.h"

#include "OrvelUI/images/PictureFiles.h"

#include <QDirIterator>
#include <QPixmap>
#include <QResource>

#include <cmath>
#include <cstring>

namespace orvel {

namespace {

// A square picture of premultiplied ARGB32 pixels, row after row; null when
// the data is no such square.
QImage squarePixels(const QByteArray& pixels)
{
    // The byte count alone gives the side: 1936 bytes are 484 pixels, so 22 a side.
    const auto side = static_cast<int>(std::lround(std::sqrt(static_cast<double>(pixels.size() / 4))));
    // Rounding hides a near miss, so the product is checked: 1940 bytes also round to 22 and are
    // refused.
    if (side == 0 || qsizetype(side) * side * 4 != pixels.size())
        return {};
    QImage picture(side, side, QImage::Format_ARGB32_Premultiplied);
    for (int row = 0; row < side; ++row)
        std::memcpy(picture.scanLine(row), pixels.constData() + qsizetype(row) * side * 4, std::size_t(side) * 4);
    return picture;
}

} // namespace

QIcon renderedIcon(const QString& resourceFolder)
{
    QIcon icon;
    for (QDirIterator pictures(resourceFolder, QDir::Files, QDirIterator::Subdirectories); pictures.hasNext();)
        icon.addPixmap(QPixmap::fromImage(PictureFiles::read(pictures.next())));
    return icon;
}

QIcon renderedTrayIcon()
{
    QIcon icon;
    for (QDirIterator pictures(QStringLiteral(":/icons/tray"), QDir::Files); pictures.hasNext();) {
        // A file that is no square is left out and the other sizes still count.
        if (const QImage picture = squarePixels(QResource(pictures.next()).uncompressedData()); !picture.isNull())
            icon.addPixmap(QPixmap::fromImage(picture));
    }
    return icon;
}

QIcon applicationIcon()
{
    return renderedIcon(QStringLiteral(":/icons/hicolor"));
}

} // namespace orvel
