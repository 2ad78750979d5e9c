#include "app/library/ThumbnailsCreatorNew.h"

#include "app/library/FreedesktopThumbnailCache.h"
#include "app/library/MovieFrameReader.h"
#include "app/library/ThumbnailDecodeBudget.h"

#include "OrvelUI/images/PictureFiles.h"

#include <QImageReader>
#include <QMimeDatabase>

namespace orvel {

namespace {

// The pixels of whole pictures decoded for thumbnails at once: Qt's own bound
// for one picture. The process lets the editor open far larger ones, and a
// thumbnail of such a picture then takes its turn alone.
constexpr qint64 kWholePictureBytes = 128 * 1024 * 1024;

ThumbnailDecodeBudget& wholePictureDecodes()
{
    static ThumbnailDecodeBudget budget(kWholePictureBytes);
    return budget;
}

QImage fitted(QImage image, const QSize& box)
{
    if (image.width() <= box.width() && image.height() <= box.height())
        return image;
    return image.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

std::optional<QImage> imageThumbnail(const QString& filePath, const QSize& box)
{
    return PictureFiles::readTrustingName(filePath, [&](QImageReader& reader) -> std::optional<QImage> {
        reader.setAutoTransform(true);
        if (!reader.canRead())
            return std::nullopt;
        // Decoding straight at the small size saves reading the whole picture.
        const QSize fullSize = reader.size();
        if (fullSize.isValid() && (fullSize.width() > box.width() || fullSize.height() > box.height()))
            reader.setScaledSize(fullSize.scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
        // Some kinds can't be decoded at the small size, nor can some forms of
        // the others (PNGs of grey or of a palette): those are decoded whole
        // first. Which will be is the reader's own affair, so each decode
        // counts as a whole picture's.
        std::optional<ThumbnailDecodeBudget::Share> wholePicture;
        if (fullSize.isValid())
            wholePicture.emplace(wholePictureDecodes().take(qint64(fullSize.width()) * fullSize.height() * 4));
        const QImage image = reader.read();
        if (image.isNull())
            return std::nullopt;
        return fitted(image, box);
    });
}

} // namespace

void ThumbnailsCreatorNew::generateThumbnail(const QString& filePath, const QSize& pixelSize,
                                             const ThumbnailRequest& request,
                                             const std::function<void(Thumbnail)>& deliver) const
{
    if (request.isCancelled())
        return deliver(Thumbnail::failure(ThumbnailCreatorNewError::imageGenerationCancelled));
    const std::optional<FreedesktopThumbnailCache::Flavor> flavor = FreedesktopThumbnailCache::flavor(pixelSize);
    const bool cached = flavor && !FreedesktopThumbnailCache::isInsideCache(filePath);

    std::optional<QImage> picture = cached ? FreedesktopThumbnailCache::load(filePath, *flavor) : std::nullopt;
    const bool madeNow = !picture;
    if (madeNow) {
        const int edge = flavor ? FreedesktopThumbnailCache::edge(*flavor) : 0;
        picture = render(filePath, flavor ? QSize(edge, edge) : pixelSize);
    }
    if (request.isCancelled())
        deliver(Thumbnail::failure(ThumbnailCreatorNewError::imageGenerationCancelled));
    else if (!picture)
        deliver(Thumbnail::failure(ThumbnailCreatorNewError::noImage));
    else
        deliver(Thumbnail::success(fitted(*picture, pixelSize)));
    // Kept even for a cancelled request: the decoding is done, and the next
    // showing of the file finds it.
    if (picture && madeNow && cached)
        FreedesktopThumbnailCache::store(filePath, *flavor, *picture);
}

void ThumbnailsCreatorNew::keepInCache(const QString& filePath, FreedesktopThumbnailCache::Flavor flavor,
                                       const std::optional<QImage>& picture)
{
    if (FreedesktopThumbnailCache::isInsideCache(filePath) || FreedesktopThumbnailCache::load(filePath, flavor))
        return;
    const int edge = FreedesktopThumbnailCache::edge(flavor);
    std::optional<QImage> thumbnail = picture ? fitted(*picture, QSize(edge, edge)) : render(filePath, QSize(edge, edge));
    if (!thumbnail || thumbnail->isNull())
        return;
    // Pixels as they are: a screen's scale read along with the picture means nothing here.
    thumbnail->setDevicePixelRatio(1);
    FreedesktopThumbnailCache::store(filePath, flavor, *thumbnail);
}

std::optional<QImage> ThumbnailsCreatorNew::render(const QString& filePath, const QSize& box)
{
    if (QMimeDatabase().mimeTypeForFile(filePath).name().startsWith(QLatin1String("video/")))
        return MovieFrameReader(filePath).frame(0, box);
    return imageThumbnail(filePath, box);
}

} // namespace orvel
