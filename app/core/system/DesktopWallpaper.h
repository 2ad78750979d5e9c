#pragma once

#include "app/core/system/TerminalExecutor.h"

#include <QImage>
#include <QList>
#include <QSize>

#include <optional>

namespace orvel {

// The desktop's wallpaper as pictures for the covers of the desktop icons.
// Only GNOME-based desktops say which picture they show (through GSettings);
// elsewhere there is no wallpaper and the covers stay plain.
class DesktopWallpaper {
public:
    // One picture per screen, in the order of the sizes given (in pixels), each
    // filling its screen the way the desktop's default zoom does; empty when
    // the wallpaper is unknown or unreadable. Blocks: runs a process and decodes
    // an image, so it belongs on a queue.
    QList<QImage> pictures(const QList<QSize>& screenPixelSizes) const;

    // For each screen, the index of the picture it shows: the first picture not
    // yet taken whose size equals the screen's size in pixels, or none.
    static QList<std::optional<qsizetype>> assign(const QList<QSize>& screenPixelSizes,
                                                  const QList<QSize>& pictureSizes);

    // The local file named by a URI as GSettings prints a text value
    // ('file:///usr/share/backgrounds/a.webp'), or none for anything else.
    static std::optional<QString> filePathFromSetting(const QString& printedValue);

    // The wallpaper scaled to cover the size, centred, the overflow cut off.
    static QImage fitted(const QImage& wallpaper, const QSize& pixelSize);

private:
    std::optional<QString> wallpaperFilePath() const;
    std::optional<QString> setting(const QString& schema, const QString& key) const;

    TerminalExecutor m_executor;
};

} // namespace orvel
