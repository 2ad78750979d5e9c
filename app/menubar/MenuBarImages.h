#pragma once

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QString>

namespace orvel {

// How strongly a disabled button's picture shows: its icon keeps its colours,
// so the style's own disabled form would look nearly the same as the enabled one.
constexpr qreal disabledButtonOpacity = 0.3;

// The menu-bar window's pictures by asset name ("state_uploading_icon"),
// compiled in as ":/menubar/<name>.svg".
inline QIcon menuBarImage(const QString& name)
{
    return QIcon(QStringLiteral(":/menubar/") + name + QStringLiteral(".svg"));
}

// The picture drawn once at that size for high-density screens: an icon of
// pixels, which tinting recolours pixel by pixel.
inline QIcon menuBarBitmapImage(const QString& name, const QSize& size)
{
    constexpr qreal scale = 2.0;
    QImage picture = menuBarImage(name).pixmap(size * scale).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(scale);
    return QIcon(QPixmap::fromImage(picture));
}

} // namespace orvel
