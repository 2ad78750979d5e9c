/*
 * Turns a picture's name into its resource path, its natural size or a ready icon, which is
 * rendered at double density inside the callback handed to SharedIcons.
 */
#include "app/capture/toolbars/ToolbarImages.h"

#include "OrvelUI/images/ImageTint.h"
#include "OrvelUI/images/SharedIcons.h"

#include <QImageReader>
#include <QPixmap>

namespace orvel {

namespace {

constexpr qreal pictureScale = 2.0;

} // namespace

QString ToolbarImages::path(const QString& name)
{
    return QStringLiteral(":/toolbars/") + name + QStringLiteral(".svg");
}

QSize ToolbarImages::naturalSize(const QString& name)
{
    return QImageReader(path(name)).size();
}

QIcon ToolbarImages::icon(const QString& name, const QSize& size, const QColor& tintColor)
{
    const QString picturePath = path(name);
    return SharedIcons::icon({picturePath, size, pictureScale, tintColor}, [&] {
        QImage picture = QIcon(picturePath).pixmap(size * pictureScale).toImage();
        // An invalid colour, the default argument, leaves the picture in its own colours.
        if (tintColor.isValid())
            picture = tint(picture, tintColor);
        // With the ratio set, 72 by 72 pixels count as a 36 by 36 picture.
        picture.setDevicePixelRatio(pictureScale);
        return QIcon(QPixmap::fromImage(picture));
    });
}

} // namespace orvel
