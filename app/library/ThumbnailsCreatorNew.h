#pragma once

#include "app/library/FreedesktopThumbnailCache.h"
#include "app/library/ThumbnailsService.h"

#include <QSize>

#include <functional>

namespace orvel {

// Why the back end made no picture.
enum class ThumbnailCreatorNewError {
    // The request was cancelled before the picture was ready.
    imageGenerationCancelled,
    // The file is of no kind that has a picture, or it can't be read.
    noImage,
};

// The thumbnail back end: images decoded at the size needed where their kind
// allows, each within a budget of memory that all thumbnails share as if it
// were decoded whole, GIFs by their first frame, movies by their first frame
// through FFmpeg. Sizes up to 256
// pixels go through the desktop's thumbnail cache. Works on the caller's
// thread; any thread.
class ThumbnailsCreatorNew {
public:
    using Thumbnail = Result<QImage, ThumbnailCreatorNewError>;

    // Hands the thumbnail to deliver as soon as it is made, and only then
    // keeps a newly made one in the desktop's cache: the cache's writing,
    // which waits for the disk, delays no picture.
    void generateThumbnail(const QString& filePath, const QSize& pixelSize, const ThumbnailRequest& request,
                           const std::function<void(Thumbnail)>& deliver) const;

    // Puts the file's thumbnail of the flavor into the desktop's cache, as
    // generateThumbnail would make it: from the picture when one is given
    // (the file's own, still in memory after its saving), otherwise from the
    // file. A thumbnail already cached for the file's present modification
    // time stays as it is; a file of which no picture can be made gets none.
    static void keepInCache(const QString& filePath, FreedesktopThumbnailCache::Flavor flavor,
                            const std::optional<QImage>& picture = std::nullopt);

private:
    // The picture of the file fitting inside the box, never enlarged.
    static std::optional<QImage> render(const QString& filePath, const QSize& box);
};

} // namespace orvel
