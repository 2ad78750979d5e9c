#include "app/library/SavedCaptureThumbnails.h"

#include "app/library/ThumbnailsCreatorNew.h"

#include "Platform/dispatch/SerialQueue.h"
#include "Platform/dispatch/ThreadPriority.h"

#include <atomic>

namespace orvel {

namespace {

// The capture list's cells, about 160 points a side, take this flavor on a
// screen of scale 1.
constexpr FreedesktopThumbnailCache::Flavor listFlavor = FreedesktopThumbnailCache::Flavor::large;
// Whole pictures waiting on the queue, a screenful's worth of memory each:
// while the queue lags behind a burst of screenshots (it runs at background
// priority), later ones are made from their files instead.
constexpr int picturesKeptWaiting = 2;
std::atomic<int> picturesWaiting = 0;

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
    if (picture && picturesWaiting.fetch_add(1) >= picturesKeptWaiting) {
        picturesWaiting.fetch_sub(1);
        picture.reset();
    }
    queue.async([path = fileURL.toLocalFile(), picture = std::move(picture)] {
        ThumbnailsCreatorNew::keepInCache(path, listFlavor, picture);
        if (picture)
            picturesWaiting.fetch_sub(1);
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
