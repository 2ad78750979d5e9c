/*
 * Covers the desktop icons with windows and paints the wallpaper on them afterwards. A request
 * hops through the main queue; making the covers starts a job on a second queue that loads the
 * pictures, and its result hops back to the main queue. The covers therefore appear first and get
 * their picture later, if there is one. A generation number, raised for each new set of covers,
 * ties a late result to the set it was loaded for.
 */
#include "app/core/system/DesktopHideIconsManager.h"

#include "Platform/PlatformLoader.h"
#include "Platform/dispatch/MainQueue.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

namespace orvel {

DesktopHideIconsManager::DesktopHideIconsManager()
    : m_desktopLayer(PlatformLoader::forApplication().createDesktopLayer())
{
    // The container may build the service on any thread; its queued work and
    // its windows belong to the main thread.
    if (!MainQueue::isMainThread())
        moveToThread(QCoreApplication::instance()->thread());
}

DesktopHideIconsManager::~DesktopHideIconsManager() = default;

void DesktopHideIconsManager::hideIcons()
{
    assertMainThread("DesktopHideIconsManager::hideIcons");
    // The check for existing covers sits inside the queued work, so two calls in a row build one
    // set: the second turn already finds covers. The guarded pointer turns the work into nothing
    // when the manager is gone by then.
    MainQueue::async([self = QPointer(this)] {
        if (self && !self->iconsHidden())
            self->createCovers();
    });
}

void DesktopHideIconsManager::showIcons()
{
    assertMainThread("DesktopHideIconsManager::showIcons");
    MainQueue::async([self = QPointer(this)] {
        if (self && self->iconsHidden())
            self->removeCovers();
    });
}

bool DesktopHideIconsManager::iconsHidden() const
{
    return !m_coverWindows.empty();
}

void DesktopHideIconsManager::createCovers()
{
    const std::optional<quint32> desktopWindow = m_desktopLayer->findDesktopWindow();
    QList<QSize> screenPixelSizes;
    for (QScreen* screen : QGuiApplication::screens()) {
        auto cover = std::make_unique<DesktopCoverWindow>(screen);
        cover->present(*m_desktopLayer, desktopWindow);
        m_coverWindows.push_back(std::move(cover));
        // The wallpaper is matched in physical pixels, while the geometry is in logical ones:
        // 1280x720 at a ratio of 1.5 becomes 1920x1080.
        screenPixelSizes.append((QSizeF(screen->geometry().size()) * screen->devicePixelRatio()).toSize());
    }

    const quint64 generation = ++m_coverGeneration;
    m_wallpaperQueue.async([this, self = QPointer(this), generation, screenPixelSizes] {
        const QList<QImage> pictures = m_wallpaper.pictures(screenPixelSizes);
        MainQueue::async([self, generation, screenPixelSizes, pictures] {
            // After hiding, showing and hiding again, the pictures of generation 1 may arrive
            // while the covers of generation 2 stand; they are dropped here.
            if (self && self->m_coverGeneration == generation && self->iconsHidden())
                self->fillCovers(screenPixelSizes, pictures);
        });
    });
}

void DesktopHideIconsManager::removeCovers()
{
    for (const auto& cover : m_coverWindows)
        cover->hide();
    m_coverWindows.clear();
}

void DesktopHideIconsManager::fillCovers(const QList<QSize>& screenPixelSizes, const QList<QImage>& pictures)
{
    QList<QSize> pictureSizes;
    for (const QImage& picture : pictures)
        pictureSizes.append(picture.size());
    // Without a known wallpaper the picture list is empty, each screen is assigned none, and the
    // covers stay as they were. The index is good for the covers too, as sizes and covers were
    // appended in the same loop.
    const QList<std::optional<qsizetype>> assignment = DesktopWallpaper::assign(screenPixelSizes, pictureSizes);
    for (qsizetype screen = 0; screen < assignment.size(); ++screen) {
        if (assignment[screen])
            m_coverWindows[static_cast<std::size_t>(screen)]->setPicture(pictures[*assignment[screen]]);
    }
}

} // namespace orvel
