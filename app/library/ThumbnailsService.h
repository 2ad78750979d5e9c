#pragma once

#include "Platform/core/Result.h"

#include <QImage>
#include <QSizeF>
#include <QString>
#include <QUrl>

#include <functional>

namespace orvel {

// Why no thumbnail could be made.
struct ThumbnailError {
    QString description;

    QString localizedDescription() const { return description; }
    bool operator==(const ThumbnailError&) const = default;
};

// Small pictures of capture files.
class ThumbnailsService {
public:
    using Completion = std::function<void(Result<QImage, ThumbnailError>)>;

    virtual ~ThumbnailsService() = default;

    // Makes a thumbnail of the file that fits the size (in points) at the scale
    // (pixels per point), falling back to a generic picture of the file's kind.
    // Calls the completion once, on the main thread.
    virtual void thumbnailForFileWithFallback(const QUrl& fileURL, const QSizeF& size, qreal scale,
                                              Completion completion) = 0;
};

} // namespace orvel
