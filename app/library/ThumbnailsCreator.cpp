#include "app/library/ThumbnailsCreator.h"

#include "Platform/dispatch/MainQueue.h"

#include <QImageReader>

namespace orvel {

void ThumbnailsCreator::thumbnailForFileWithFallback(const QUrl& fileURL, const QSizeF& size, qreal scale,
                                                     Completion completion)
{
    const QSize pixelSize = (size * scale).toSize();
    m_queue.async([path = fileURL.toLocalFile(), pixelSize, completion = std::move(completion)] {
        Result<QImage, ThumbnailError> thumbnail = decode(path, pixelSize);
        MainQueue::async([completion, thumbnail = std::move(thumbnail)] { completion(thumbnail); });
    });
}

Result<QImage, ThumbnailError> ThumbnailsCreator::decode(const QString& path, const QSize& pixelSize)
{
    QImageReader reader(path);
    if (!reader.canRead())
        return Result<QImage, ThumbnailError>::failure({QStringLiteral("No thumbnail for %1").arg(path)});
    const QSize fullSize = reader.size();
    if (fullSize.isValid() && !pixelSize.isEmpty())
        reader.setScaledSize(fullSize.scaled(pixelSize, Qt::KeepAspectRatio));
    QImage image = reader.read();
    if (image.isNull())
        return Result<QImage, ThumbnailError>::failure({reader.errorString()});
    return Result<QImage, ThumbnailError>::success(std::move(image));
}

} // namespace orvel
