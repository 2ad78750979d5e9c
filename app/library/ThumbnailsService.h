#pragma once

#include "Platform/core/Result.h"

#include <QImage>
#include <QSizeF>
#include <QString>
#include <QUrl>

#include <atomic>
#include <functional>
#include <memory>

namespace orvel {

// Why no thumbnail came. Files of which no picture can be made still get
// their kind's icon, so the one failure left is a cancelled request.
struct ThumbnailError {
    QString description;

    static ThumbnailError imageGenerationCancelled() { return {QStringLiteral("The thumbnail request was cancelled")}; }

    QString localizedDescription() const { return description; }
    bool operator==(const ThumbnailError&) const = default;
};

// The handle of a pending thumbnail request.
class ThumbnailRequest {
public:
    void cancel() const { m_cancelled->store(true); }
    bool isCancelled() const { return m_cancelled->load(); }

private:
    std::shared_ptr<std::atomic_bool> m_cancelled = std::make_shared<std::atomic_bool>(false);
};

// Small pictures of capture files.
class ThumbnailsService {
public:
    using Completion = std::function<void(Result<QImage, ThumbnailError>)>;

    virtual ~ThumbnailsService() = default;

    // Makes a thumbnail of the file that fits the size (in points) at the scale
    // (pixels per point), falling back to the icon of the file's kind at that
    // size. Calls the completion once, on the main thread.
    virtual ThumbnailRequest thumbnailForFileWithFallback(const QUrl& fileURL, const QSizeF& size, qreal scale,
                                                          Completion completion) = 0;
    // The request's completion reports imageGenerationCancelled instead of a
    // picture, unless it was called already.
    virtual void cancel(const ThumbnailRequest& request) = 0;
};

} // namespace orvel
