#pragma once

#include "app/library/ThumbnailsService.h"

#include "Platform/dispatch/SerialQueue.h"

namespace orvel {

// Thumbnails of image files, decoded at the size needed. Movies and other
// files get their thumbnails when the capture library lands; until then they
// fail with an error.
class ThumbnailsCreator final : public ThumbnailsService {
public:
    void thumbnailForFileWithFallback(const QUrl& fileURL, const QSizeF& size, qreal scale,
                                      Completion completion) override;

private:
    static Result<QImage, ThumbnailError> decode(const QString& path, const QSize& pixelSize);

    SerialQueue m_queue{QStringLiteral("com.orvel.ThumbnailsQueue")};
};

} // namespace orvel
