#include "app/library/SavedCaptureThumbnails.h"

#include "app/library/ThumbnailsCreatorNew.h"

#include "Platform/dispatch/SerialQueue.h"
#include "Platform/dispatch/ThreadPriority.h"

namespace orvel {

namespace {

// The capture list's cells, about 160 points a side, take this flavor on a
// screen of scale 1.
constexpr FreedesktopThumbnailCache::Flavor listFlavor = FreedesktopThumbnailCache::Flavor::large;

void keepOnQueue(const QUrl& fileURL, std::optional<QImage> picture)
{
    // The work scales pictures with Qt, which must not run once the
    // application is gone.
    static SerialQueue& queue = []() -> SerialQueue& {
        static SerialQueue thumbnails(QStringLiteral("com.orvel.SavedCaptureThumbnailsQueue"),
                                      SerialQueue::EndingIdleThread{.setUp = &lowerCurrentThreadToBackgroundPriority});
        thumbnails.endWithTheApplication();
        return thumbnails;
    }();
    if (!fileURL.isLocalFile())
        return;
    queue.async([path = fileURL.toLocalFile(), picture = std::move(picture)] {
        ThumbnailsCreatorNew::keepInCache(path, listFlavor, picture);
    });
}

} // namespace

void SavedCaptureThumbnails::keep(const QUrl& fileURL, const QImage& picture)
{
    keepOnQueue(fileURL, picture.isNull() ? std::nullopt : std::optional(picture));
}

void SavedCaptureThumbnails::keep(const QUrl& fileURL)
{
    keepOnQueue(fileURL, std::nullopt);
}

} // namespace orvel
