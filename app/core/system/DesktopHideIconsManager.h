#pragma once

#include "app/core/system/DesktopCoverWindow.h"
#include "app/core/system/DesktopHideIconsService.h"
#include "app/core/system/DesktopWallpaper.h"

#include "Platform/dispatch/SerialQueue.h"
#include "Platform/windows/DesktopLayer.h"

#include <QObject>

#include <memory>
#include <vector>

namespace orvel {

// Covers the desktop icons with one window per screen that shows the
// wallpaper. The icons count as hidden exactly while covers exist. The covers
// are made for the screens present when hiding and do not follow later screen
// changes; showing and hiding again rebuilds them.
class DesktopHideIconsManager : public QObject, public DesktopHideIconsService {
    Q_OBJECT
public:
    DesktopHideIconsManager();
    ~DesktopHideIconsManager() override;

    void hideIcons() override;
    void showIcons() override;
    bool iconsHidden() const override;

    // One cover per screen, in the order of the application's screen list.
    const std::vector<std::unique_ptr<DesktopCoverWindow>>& coverWindows() const { return m_coverWindows; }

private:
    void createCovers();
    void removeCovers();
    void fillCovers(const QList<QSize>& screenPixelSizes, const QList<QImage>& pictures);

    std::unique_ptr<DesktopLayer> m_desktopLayer;
    std::vector<std::unique_ptr<DesktopCoverWindow>> m_coverWindows;
    // Tells the wallpaper that arrives for one set of covers from the next set.
    quint64 m_coverGeneration = 0;
    DesktopWallpaper m_wallpaper;
    SerialQueue m_wallpaperQueue{QStringLiteral("com.orvel.DesktopWallpaperQueue")};
};

} // namespace orvel
